#include "view/ui/mini_board.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDate>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include "base/program_folder.h"
#include "platform/format_text.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "view/ui/message_texts.h"
#include "view/ui/mini_board_book.h"
#include "view/ui/mini_board_images.h"
#include "view/ui/my_list_ctrl.h"

namespace {

constexpr int kFirstButton = 1157, kPrevButton = 1158, kNextButton = 1159, kLastButton = 1160;
constexpr int kAutoPlayButton = 1166, kFlipButton = 1343, kSaveButton = 1376;
constexpr int kAutoPlayInterval = 1000;

class QtMiniBoardClock : public MiniBoardClock {
public:
    void Start(int milliseconds, std::function<void()> tick) override {
        m_timer.disconnect();
        QObject::connect(&m_timer, &QTimer::timeout, std::move(tick));
        m_timer.start(milliseconds);
    }
    void Stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

// The board picture at (2, 2) and the pieces of the shown ply over it, then the mark on the
// squares of the move that led to it.
class MiniBoardCanvas : public QWidget {
public:
    MiniBoardCanvas(const MiniBoardLine& line, QWidget* parent) : QWidget(parent), m_line(line) {
        const QImage& board = g_miniBoardImages.Picture(0);
        setFixedSize(board.width() + 4, board.height() + 4);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const MiniBoardImages& images = g_miniBoardImages;
        painter.drawImage(2, 2, images.Picture(0));
        const std::array<int, 256> board = m_line.WorkBoard();
        for (int square = 0; square < 256; ++square) {
            const int index = MiniBoardPictureIndex(board[static_cast<std::size_t>(square)]);
            if (index > 0) DrawAt(painter, images.Picture(index), square);
        }
        if (const auto move = m_line.MarkedMove()) {
            DrawAt(painter, images.Picture(kMiniMarkPicture), MoveFrom(*move));
            DrawAt(painter, images.Picture(kMiniMarkPicture), MoveTo(*move));
        }
    }

private:
    void DrawAt(QPainter& painter, const QImage& picture, int square) {
        const MiniBoardImages& images = g_miniBoardImages;
        const MiniBoardPoint point = MiniBoardSquarePoint(square, m_line.Turned(), images.PitchX(), images.PitchY(),
                                                          images.PieceWidth(), images.PieceHeight());
        painter.drawImage(QRect(point.x, point.y, images.PieceWidth(), images.PieceHeight()), picture);
    }

    const MiniBoardLine& m_line;
};

MiniBoardDate LocalToday() {
    const QDate date = QDate::currentDate();
    return {date.year(), date.month(), date.day()};
}

std::optional<std::string> AskPgnFile(QWidget* parent) {
    // PGN棋谱文件 (*.pgn)|*.pgn|所有文件 (*.*)|*.*||
    const QString chosen =
        QFileDialog::getSaveFileName(parent, {}, {}, QString::fromUtf8("PGN棋谱文件 (*.pgn);;所有文件 (*.*)"));
    if (chosen.isEmpty()) return std::nullopt;
    return platform::QStringToGbk(chosen);
}

}  // namespace

CMiniBoard::CMiniBoard(const MiniBoardData& data, int flip, MiniBoardServices services, QWidget* parent)
    : QDialog(parent), m_line(data, flip), m_services(std::move(services)) {
    setObjectName("MiniBoard");
    setWindowTitle(QStringLiteral("MiniBoard"));
    if (!g_miniBoardImages.Loaded()) LoadMiniBoardImages(ProgramFolder());
    if (!m_services.makeClock) m_services.makeClock = [] { return std::make_unique<QtMiniBoardClock>(); };
    if (!m_services.choosePgnFile) m_services.choosePgnFile = [this] { return AskPgnFile(this); };
    if (!m_services.today) m_services.today = LocalToday;
    m_clock = m_services.makeClock();
    m_canvas = new MiniBoardCanvas(m_line, this);
    m_canvas->setObjectName("miniBoardCanvas");
    m_list = new CMyListCtrl(this);
    m_list->setObjectName("miniBoardList");
    OnInitDialog();
}

CMiniBoard::~CMiniBoard() { m_clock->Stop(); }

QPushButton* CMiniBoard::Button(int id) const {
    for (auto [buttonId, button] : m_buttons)
        if (buttonId == id) return button;
    return nullptr;
}

void CMiniBoard::OnInitDialog() {
    const std::pair<int, QStyle::StandardPixmap> icons[] = {
        {kFirstButton, QStyle::SP_MediaSkipBackward}, {kPrevButton, QStyle::SP_MediaSeekBackward},
        {kNextButton, QStyle::SP_MediaSeekForward},   {kLastButton, QStyle::SP_MediaSkipForward},
        {kAutoPlayButton, QStyle::SP_MediaPlay},      {kFlipButton, QStyle::SP_BrowserReload},
        {kSaveButton, QStyle::SP_DialogSaveButton}};
    const std::pair<int, void (CMiniBoard::*)()> actions[] = {
        {kFirstButton, &CMiniBoard::OnFirst},       {kPrevButton, &CMiniBoard::OnPrev},
        {kNextButton, &CMiniBoard::OnNext},         {kLastButton, &CMiniBoard::OnLast},
        {kAutoPlayButton, &CMiniBoard::OnAutoPlay}, {kFlipButton, &CMiniBoard::OnFlip},
        {kSaveButton, &CMiniBoard::OnSave}};
    auto* buttons = new QHBoxLayout;
    for (std::size_t i = 0; i < std::size(icons); ++i) {
        auto* button = new QPushButton(style()->standardIcon(icons[i].second), {}, this);
        button->setObjectName(QStringLiteral("button%1").arg(icons[i].first));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, actions[i].second);
        buttons->addWidget(button);
        m_buttons.emplace_back(icons[i].first, button);
    }
    buttons->addStretch(1);

    m_list->setColumnCount(1);
    m_list->horizontalHeader()->hide();
    const std::vector<std::string> texts = m_line.MoveTexts();
    m_list->setRowCount(static_cast<int>(texts.size()));
    for (std::size_t row = 0; row < texts.size(); ++row)
        m_list->setItem(static_cast<int>(row), 0, new QTableWidgetItem(platform::GbkToQString(texts[row])));
    m_list->AutoSizeListColumn();
    m_list->setFixedWidth(m_list->columnWidth(0) + m_list->verticalScrollBar()->sizeHint().width() + 6);
    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row) { OnListItemChanged(row); });

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 2, 2);
    layout->addWidget(m_canvas, 0, 0);
    layout->addWidget(m_list, 0, 1);
    layout->addLayout(buttons, 1, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_list->installEventFilter(this);
    ShowPly();
}

void CMiniBoard::UpdateButtons() {
    Button(kFirstButton)->setEnabled(m_line.CanGoBack());
    Button(kPrevButton)->setEnabled(m_line.CanGoBack());
    Button(kNextButton)->setEnabled(m_line.CanGoForward());
    Button(kLastButton)->setEnabled(m_line.CanGoForward());
}

void CMiniBoard::ShowPly() {
    UpdateButtons();
    m_canvas->update();
    const QSignalBlocker quiet(m_list);
    m_list->setCurrentCell(m_line.Ply(), 0);
    m_list->scrollTo(m_list->model()->index(m_line.Ply(), 0));
}

void CMiniBoard::OnFirst() {
    if (m_line.First()) ShowPly();
}

void CMiniBoard::OnPrev() {
    if (m_line.Prev()) ShowPly();
}

void CMiniBoard::OnNext() {
    if (m_line.Next()) ShowPly();
}

void CMiniBoard::OnLast() {
    if (m_line.Last()) ShowPly();
}

void CMiniBoard::OnListItemChanged(int row) {
    if (row >= 0 && m_line.SetPly(row)) ShowPly();
}

void CMiniBoard::OnAutoPlay() {
    if (m_line.AutoPlaying()) {
        m_clock->Stop();
        m_line.StopAutoPlay();
        return;
    }
    m_line.ToggleAutoPlay();
    m_clock->Start(kAutoPlayInterval, [this] { OnAutoPlayTick(); });
    ShowPly();
}

void CMiniBoard::OnAutoPlayTick() {
    if (m_line.AutoPlayTick())
        ShowPly();
    else
        m_clock->Stop();
}

void CMiniBoard::OnFlip() {
    m_line.Turn();
    m_canvas->update();
}

void CMiniBoard::OnCopyFen() { QApplication::clipboard()->setText(platform::GbkToQString(m_line.ShownFen())); }

void CMiniBoard::OnCopyMoves() { QApplication::clipboard()->setText(platform::GbkToQString(m_line.LineText())); }

void CMiniBoard::OnSave() {
    switch (platform::AskUser(kMiniBoardSaveQuestion, {}, platform::Buttons::YesNoCancel, platform::Icon::Question)) {
        case platform::Answer::Yes:
            SaveAsPgn();
            return;
        case platform::Answer::No:
            SaveIntoBook();
            return;
        default:
            return;
    }
}

void CMiniBoard::SaveAsPgn() {
    const std::optional<std::string> chosen = m_services.choosePgnFile();
    if (!chosen || chosen->empty()) return;
    const std::string path = MiniBoardPgnPath(*chosen);
    if (!WriteMiniBoardPgn(path, m_line.PgnText(m_services.today())))
        platform::AskUser(platform::FormatText(kMiniBoardCannotCreate, path.c_str()), {}, platform::Buttons::Ok,
                          platform::Icon::Warning);
}

void CMiniBoard::SaveIntoBook() { SaveLineIntoBook(this, m_line, m_services.books, m_services.book); }

bool CMiniBoard::HandleKey(int key) {
    switch (key) {
        case Qt::Key_End:
            return m_line.Last();
        case Qt::Key_Home:
            return m_line.First();
        case Qt::Key_Up:
            return m_line.Prev();
        case Qt::Key_Down:
            return m_line.Next();
        default:
            return false;
    }
}

bool CMiniBoard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_End || key == Qt::Key_Home || key == Qt::Key_Up || key == Qt::Key_Down) {
            if (HandleKey(key)) ShowPly();
            m_list->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CMiniBoard::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    connect(menu.addAction(QString::fromUtf8("复制局面(&F)")), &QAction::triggered, this, &CMiniBoard::OnCopyFen);
    connect(menu.addAction(QString::fromUtf8("复制着法(&C)")), &QAction::triggered, this, &CMiniBoard::OnCopyMoves);
    menu.exec(event->globalPos());
}

void CMiniBoard::closeEvent(QCloseEvent* event) {
    m_clock->Stop();
    m_line.StopAutoPlay();
    QDialog::closeEvent(event);
}
