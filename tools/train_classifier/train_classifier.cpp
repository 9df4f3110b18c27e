// Trains the screen link's piece classifier for the client whose pieces carry a bright glyph on a
// red or dark disc. Every sample is a 32 x 32 patch cut where the link cuts it: at a grid point,
// with the disc drawn up to a few pixels off. Pieces come in each kind's simplified and
// traditional forms from the WenQuanYi Zen Hei font and as the glyphs of our own large piece set;
// they are shifted, scaled, turned a little, brightened or dimmed and noised. Empty samples are
// board wood with grid lines, palace diagonals, the edges of neighbouring discs and noise. The
// samples go through the link's own glyph and HOG steps, and a linear SVM learns label
// kind * 10 (1 king .. 7 pawn) or -1 for no piece. Run with the res/ folder as the argument; the
// same seed gives the same model. It reports how many samples it misreads, of those it learnt from
// and of fresh ones.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <opencv2/imgproc.hpp>
#include <opencv2/ml.hpp>

#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "link/piece_classifier.h"

namespace {

struct Kind {
    int label;
    std::vector<const char*> glyphs;  // simplified and traditional forms of both sides
    std::vector<const char*> files;   // our piece set's pictures of the kind
};

const std::vector<Kind> kKinds = {
    {10, {"帅", "帥", "将", "將"}, {"rk", "bk"}},
    {20, {"车", "車", "俥"}, {"rr", "br"}},
    {30, {"炮", "砲", "包"}, {"rc", "bc"}},
    {40, {"马", "馬", "傌"}, {"rh", "bh"}},
    {50, {"相", "象"}, {"re", "be"}},
    {60, {"仕", "士"}, {"rg", "bg"}},
    {70, {"兵", "卒"}, {"rp", "bp"}},
};

constexpr int kCanvas = 64;
constexpr int kSamplesPerForm = 160;
constexpr int kEmptySamples = 2400;

std::mt19937 g_random(20161);

double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(g_random); }
int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(g_random); }

QColor Wood() { return QColor(Between(200, 235), Between(165, 200), Between(100, 140)); }
QColor RedDisc() { return QColor(Between(150, 230), Between(0, 40), Between(0, 40)); }
QColor DarkDisc() { return QColor(Between(20, 60), Between(25, 70), Between(40, 90)); }
QColor Bright() {
    const int level = Between(225, 255);
    return QColor(level, level - Between(0, 12), level - Between(0, 20));
}

// The ink of one of our piece pictures as a bright glyph: ink pixels inside the inner ring keep
// their darkness as opacity.
QImage PieceSetGlyph(const QString& path) {
    const QImage piece = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QImage glyph(piece.size(), QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    const double c = (piece.width() - 1) / 2.0, inner = piece.width() * 0.34;
    for (int y = 0; y < piece.height(); ++y) {
        for (int x = 0; x < piece.width(); ++x) {
            const QColor pixel = piece.pixelColor(x, y);
            if (std::hypot(x - c, y - c) > inner || pixel.alpha() < 200) continue;
            const int ink = std::clamp((170 - pixel.green()) * 2, 0, 255);
            glyph.setPixelColor(x, y, QColor(255, 255, 255, ink));
        }
    }
    return glyph;
}

// A disc with its glyph on wood, centred a little off the canvas centre, turned and scaled.
QImage DrawPiece(const std::function<void(QPainter&, QColor, double)>& glyph, bool red) {
    QImage canvas(kCanvas, kCanvas, QImage::Format_RGB32);
    canvas.fill(Wood());
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(kCanvas / 2.0 + Uniform(-2.5, 2.5), kCanvas / 2.0 + Uniform(-2.5, 2.5));
    painter.rotate(Uniform(-5, 5));
    const double scale = Uniform(0.9, 1.1);
    painter.scale(scale, scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(red ? RedDisc() : DarkDisc());
    const double radius = Uniform(23, 27);
    painter.drawEllipse(QPointF(0, 0), radius, radius);
    const QColor bright = Bright();
    if (Between(0, 2) == 0) {  // some sets ring the glyph
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(bright, Uniform(0.8, 1.6)));
        const double ring = radius - Uniform(2.5, 4.5);
        painter.drawEllipse(QPointF(0, 0), ring, ring);
    }
    glyph(painter, bright, Uniform(19, 24));
    return canvas;
}

// A stretch of board with what lies around a grid point that holds no piece.
QImage DrawEmpty() {
    QImage canvas(kCanvas, kCanvas, QImage::Format_RGB32);
    canvas.fill(Wood());
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor line(Between(30, 90), Between(20, 60), Between(10, 40));
    painter.setPen(QPen(line, Uniform(1, 2.5)));
    const double cx = kCanvas / 2.0 + Uniform(-5, 5), cy = kCanvas / 2.0 + Uniform(-5, 5);
    if (Between(0, 1)) painter.drawLine(QPointF(Between(0, 1) ? 0 : cx, cy), QPointF(kCanvas, cy));
    if (Between(0, 1)) painter.drawLine(QPointF(cx, Between(0, 1) ? 0 : cy), QPointF(cx, kCanvas));
    if (Between(0, 3) == 0) painter.drawLine(QPointF(cx - 40, cy - 40), QPointF(cx + 40, cy + 40));
    if (Between(0, 2) == 0) {  // a neighbouring disc's edge
        painter.setPen(Qt::NoPen);
        painter.setBrush(Between(0, 1) ? RedDisc() : DarkDisc());
        const double angle = Uniform(0, 6.283);
        painter.drawEllipse(QPointF(cx + 58 * std::cos(angle), cy + 58 * std::sin(angle)), 26, 26);
    }
    if (Between(0, 4) == 0) {  // a plain disc without a glyph
        painter.setPen(Qt::NoPen);
        painter.setBrush(Between(0, 1) ? RedDisc() : DarkDisc());
        painter.drawEllipse(QPointF(cx, cy), 25, 25);
    }
    return canvas;
}

// The 32 x 32 patch at the canvas centre, noised, in blue-green-red order.
cv::Mat Patch(const QImage& canvas) {
    const QImage rgb = canvas.convertToFormat(QImage::Format_RGB888);
    const cv::Mat view(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()), rgb.bytesPerLine());
    cv::Mat bgr;
    cv::cvtColor(view, bgr, cv::COLOR_RGB2BGR);
    if (Between(0, 3) == 0) cv::GaussianBlur(bgr, bgr, cv::Size(3, 3), Uniform(0.3, 0.8));
    cv::Mat noise(bgr.size(), CV_16SC3);
    cv::randn(noise, 0, Uniform(0, 8));
    cv::Mat noisy;
    bgr.convertTo(noisy, CV_16SC3);
    noisy += noise;
    noisy.convertTo(bgr, CV_8UC3);
    const int c = kCanvas / 2 - kGlyphSide / 2;
    return bgr(cv::Rect(c, c, kGlyphSide, kGlyphSide)).clone();
}

void Add(cv::Mat& samples, std::vector<int>& labels, const cv::Mat& patch, int label) {
    const std::vector<float> features = GlyphFeatures(GlyphImage(patch));
    samples.push_back(cv::Mat(1, kGlyphFeatures, CV_32F, const_cast<float*>(features.data())));
    labels.push_back(label);
}

// The model without the uncompressed support vectors, which a linear SVM keeps beside the
// compressed ones only for inspection: prediction reads the compressed ones alone.
bool SaveCompact(const cv::ml::SVM& svm, const std::string& path) {
    svm.save(path);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string end = "</uncompressed_support_vectors>\n";
    const std::size_t from = text.find("  <uncompressed_sv_total>"), to = text.find(end);
    if (from != std::string::npos && to != std::string::npos) text.erase(from, to + end.size() - from);
    std::ofstream out(path, std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// Draws `perForm` samples of every form of every kind and `empties` empty ones.
bool MakeSamples(const QString& res, int perForm, int empties, cv::Mat& samples, std::vector<int>& labels) {
    for (const Kind& kind : kKinds) {
        for (const char* text : kind.glyphs) {
            const QString glyph = QString::fromUtf8(text);
            for (int n = 0; n < perForm; ++n) {
                const auto draw = [&](QPainter& painter, QColor colour, double size) {
                    QFont font("WenQuanYi Zen Hei");
                    font.setPixelSize(static_cast<int>(size));
                    painter.setFont(font);
                    painter.setPen(colour);
                    painter.drawText(QRectF(-20, -20, 40, 40), Qt::AlignCenter, glyph);
                };
                Add(samples, labels, Patch(DrawPiece(draw, n % 2 == 0)), kind.label);
            }
        }
        for (const char* file : kind.files) {
            const QImage glyph = PieceSetGlyph(res + "/Piece/large/" + file + ".png");
            if (glyph.isNull()) {
                std::fprintf(stderr, "cannot read the piece set in %s\n", qPrintable(res));
                return false;
            }
            for (int n = 0; n < perForm; ++n) {
                const auto draw = [&](QPainter& painter, QColor colour, double size) {
                    QImage tinted = glyph;
                    QPainter tint(&tinted);
                    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
                    tint.fillRect(tinted.rect(), colour);
                    tint.end();
                    const double side = size * 64.0 / 37.0;  // the set's glyph spans 37 of its 64 pixels
                    painter.drawImage(QRectF(-side / 2, -side / 2, side, side), tinted);
                };
                Add(samples, labels, Patch(DrawPiece(draw, n % 2 == 0)), kind.label);
            }
        }
    }
    for (int n = 0; n < empties; ++n) Add(samples, labels, Patch(DrawEmpty()), -1);
    return true;
}

void ReportMisreads(const char* what, const cv::ml::SVM& svm, const cv::Mat& samples, const std::vector<int>& labels) {
    std::map<int, int> wrong;
    for (int i = 0; i < samples.rows; ++i) {
        wrong[labels[i]] += static_cast<int>(svm.predict(samples.row(i))) != labels[i];
    }
    std::printf("%s: %d samples, misread by label:", what, samples.rows);
    for (auto [label, count] : wrong) std::printf(" %d: %d", label, count);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: train_classifier RES_FOLDER\n");
        return 2;
    }
    const QString res = QString::fromLocal8Bit(argv[1]);
    cv::Mat samples;
    std::vector<int> labels;
    if (!MakeSamples(res, kSamplesPerForm, kEmptySamples, samples, labels)) return 1;

    cv::Ptr<cv::ml::SVM> svm = cv::ml::SVM::create();
    svm->setType(cv::ml::SVM::C_SVC);
    svm->setKernel(cv::ml::SVM::LINEAR);
    svm->setC(5);
    svm->setTermCriteria(cv::TermCriteria(cv::TermCriteria::MAX_ITER + cv::TermCriteria::EPS, 20000, 1e-6));
    const cv::Mat responses(static_cast<int>(labels.size()), 1, CV_32S, labels.data());
    if (!svm->train(cv::ml::TrainData::create(samples, cv::ml::ROW_SAMPLE, responses))) {
        std::fprintf(stderr, "training failed\n");
        return 1;
    }
    ReportMisreads("training set", *svm, samples, labels);
    // Fresh samples the model has not seen, drawn on from the same random stream.
    cv::Mat unseen;
    std::vector<int> unseenLabels;
    if (!MakeSamples(res, kSamplesPerForm / 4, kEmptySamples / 4, unseen, unseenLabels)) return 1;
    ReportMisreads("unseen samples", *svm, unseen, unseenLabels);
    return SaveCompact(*svm, (res + "/svm_lz.xml").toStdString()) ? 0 : 1;
}
