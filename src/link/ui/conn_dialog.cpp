#include "link/ui/conn_dialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "link/link_state.h"
#include "platform/qt/gbk_qstring.h"
#include "ui_conn_dialog.h"

namespace {

// The preview's pictures: the mini board, the pieces in the order of kPreviewPieceIds, the marker.
constexpr const char* kPictureNames[16] = {"MiniBoard", "bk", "br", "bc", "bh", "be", "bg", "bp",
                                           "rk",        "rr", "rc", "rh", "re", "rg", "rp", "mm"};
// The piece id each piece picture stands for (one of each kind, as the recognisers write boards).
constexpr int kPreviewPieceIds[14] = {16, 17, 19, 21, 23, 25, 27, 32, 33, 35, 37, 39, 41, 43};
constexpr PreviewRect kPreviewRect{4, 10, 224, 250};
constexpr int kSchemeListWidth = 150;

int PictureOfPiece(int piece) {
    for (int i = 0; i < 14; ++i)
        if (kPreviewPieceIds[i] == piece) return i + 1;
    return 0;
}

// The finder icon: a cross in its frame, and the empty frame while the cross is being dragged.
QPixmap FinderPicture(bool dragging) {
    QPixmap picture(28, 28);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawRect(QRectF(1.5, 1.5, 25, 25));
    if (dragging) return picture;
    p.setPen(QPen(QColor(20, 20, 20), 1.5));
    p.drawEllipse(QPointF(14, 14), 7, 7);
    p.drawLine(QPointF(14, 4), QPointF(14, 24));
    p.drawLine(QPointF(4, 14), QPointF(24, 14));
    return picture;
}

}  // namespace

CmyConnDlg::CmyConnDlg(ConnDlgCommands::Parts parts, LinkFinderHost* finder, const std::string& programFolder,
                       QWidget* parent)
    : QDialog(parent),
      m_ui(std::make_unique<Ui::CmyConnDlg>()),
      m_members(ReadConnDlgMembers(parts.settings)),
      m_commands(std::move(parts), m_members),
      m_finder(finder) {
    m_ui->setupUi(this);
    setFixedSize(size());
    g_recogBoard.Set({});
    LoadPictures(programFolder);
    m_ui->finderIcon->setPixmap(FinderPicture(false));

    m_ui->debugButton->hide();
    const std::vector<std::string> items = m_commands.LoadSchemeList();
    for (const std::string& item : items) m_ui->schemeCombo->addItem(platform::GbkToQString(item));
    m_ui->schemeCombo->view()->setMinimumWidth(kSchemeListWidth);
    m_members.m_rcPreview = kPreviewRect;
    // Our mini board is larger than the area the form keeps for it; the form leaves it room.
    if (!m_images[0].isNull()) {
        m_members.m_rcPreview.right = std::max(kPreviewRect.right, kPreviewRect.left + m_images[0].width() + 2);
        m_members.m_rcPreview.bottom = std::max(kPreviewRect.bottom, kPreviewRect.top + m_images[0].height() + 2);
    }
    MembersToControls();

    connect(m_ui->okButton, &QPushButton::clicked, this, &CmyConnDlg::OnOK);
    connect(m_ui->addButton, &QPushButton::clicked, this, &CmyConnDlg::OnAddScheme);
    connect(m_ui->deleteButton, &QPushButton::clicked, this, &CmyConnDlg::OnDeleteScheme);
    connect(m_ui->testButton, &QPushButton::clicked, this, &CmyConnDlg::OnConnectTest);
    connect(m_ui->saveButton, &QPushButton::clicked, this, &CmyConnDlg::OnSaveSettings);
    connect(m_ui->startRedButton, &QPushButton::clicked, this, &CmyConnDlg::OnStartRedToMove);
    connect(m_ui->startBlackButton, &QPushButton::clicked, this, &CmyConnDlg::OnStartBlackToMove);
    connect(m_ui->watchRedButton, &QPushButton::clicked, this, &CmyConnDlg::OnStartWatchRed);
    connect(m_ui->watchBlackButton, &QPushButton::clicked, this, &CmyConnDlg::OnStartWatchBlack);
    connect(m_ui->disableTopCheck, &QCheckBox::clicked, this, &CmyConnDlg::OnDisableTop);
    connect(m_ui->schemeCombo, &QComboBox::activated, this, &CmyConnDlg::OnSelchangeScheme);
    connect(m_ui->debugButton, &QPushButton::clicked, this, &CmyConnDlg::OnRecognizeDebug);
    // Home shows the hidden button wherever the focus is, as a key filter in front of every control.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

CmyConnDlg::~CmyConnDlg() {
    g_recogBoard.Set({});
    if (m_members.m_bFinderCapture || m_waitingForDeepClick) releaseMouse();
}

void CmyConnDlg::LoadPictures(const std::string& programFolder) {
    QString folder = platform::GbkToQString(programFolder + "Piece/MiniBoard/");
    if (!QFileInfo::exists(folder + "MiniBoard.bmp")) folder = platform::GbkToQString(programFolder + "res/miniboard/");
    for (int i = 0; i < 16; ++i) m_images[i].load(folder + QString::fromLatin1(kPictureNames[i]) + ".bmp");
    const QImage& marker = m_images[15];
    if (!marker.isNull()) {
        m_pieceSize = marker.size();
        m_pitch = marker.size() + QSize(6, 6);
    }
    // The marker's centre shows the colour around each piece, which is left out when it is drawn.
    const QRgb around = marker.isNull() ? 0 : marker.pixel(marker.width() / 2, marker.height() / 2);
    for (int i = 1; i <= 14; ++i) {
        if (m_images[i].isNull() || marker.isNull()) continue;
        QImage piece = m_images[i].convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < piece.height(); ++y)
            for (int x = 0; x < piece.width(); ++x)
                if ((piece.pixel(x, y) & 0xFFFFFF) == (around & 0xFFFFFF)) piece.setPixel(x, y, 0);
        m_images[i] = piece;
    }
}

platform::WindowHandle CmyConnDlg::DialogWindow() { return static_cast<platform::WindowHandle>(winId()); }

void CmyConnDlg::SetCaption(const std::string& text) { setWindowTitle(platform::GbkToQString(text)); }

void CmyConnDlg::InvalidatePreview() {
    const PreviewRect& r = m_members.m_rcPreview;
    update(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
}

void CmyConnDlg::MembersToControls() {
    m_ui->nameEdit->setText(platform::GbkToQString(m_members.m_strName));
    m_ui->titleEdit->setText(platform::GbkToQString(m_members.m_strTitle));
    {
        const QSignalBlocker quiet(m_ui->schemeCombo);
        m_ui->schemeCombo->setCurrentIndex(
            m_members.m_nChooseIndex < m_ui->schemeCombo->count() ? m_members.m_nChooseIndex : -1);
    }
    m_ui->frequencyCombo->setCurrentIndex(
        m_members.m_nFrequencyIndex >= 0 && m_members.m_nFrequencyIndex < 4 ? m_members.m_nFrequencyIndex : -1);
    m_ui->manualPlayCheck->setChecked(m_members.m_bManualPlay);
    m_ui->keepAutoSendCheck->setChecked(m_members.m_bKeepAutoSend);
    m_ui->newChessAskCheck->setChecked(m_members.m_bNewChessAsk);
    m_ui->topWinCheck->setChecked(m_members.m_bTopWin);
    m_ui->disableTopCheck->setChecked(m_members.m_bDisableTop);
}

void CmyConnDlg::ControlsToMembers() {
    m_members.m_strName = platform::QStringToGbk(m_ui->nameEdit->text());
    m_members.m_strTitle = platform::QStringToGbk(m_ui->titleEdit->text());
    m_members.m_nChooseIndex = m_ui->schemeCombo->currentIndex();
    m_members.m_nFrequencyIndex = m_ui->frequencyCombo->currentIndex();
    m_members.m_bManualPlay = m_ui->manualPlayCheck->isChecked();
    m_members.m_bKeepAutoSend = m_ui->keepAutoSendCheck->isChecked();
    m_members.m_bNewChessAsk = m_ui->newChessAskCheck->isChecked();
    m_members.m_bTopWin = m_ui->topWinCheck->isChecked();
    m_members.m_bDisableTop = m_ui->disableTopCheck->isChecked();
}

void CmyConnDlg::PostTargetFound() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_finder) m_finder->OnTargetFound(*this);
        },
        Qt::QueuedConnection);
}

QWidget* CmyConnDlg::Control(int id) const {
    for (QWidget* child : findChildren<QWidget*>())
        if (child->property("controlId").toInt() == id) return child;
    return nullptr;
}

QLabel* CmyConnDlg::FinderIcon() const { return m_ui->finderIcon; }

void CmyConnDlg::CloseIfDone(bool closes) {
    if (closes) QDialog::accept();
}

void CmyConnDlg::OnOK() {
    ControlsToMembers();
    CloseIfDone(m_commands.OnOK());
}

void CmyConnDlg::OnAddScheme() {
    ControlsToMembers();
    CloseIfDone(m_commands.OnAddScheme());
}

void CmyConnDlg::OnDeleteScheme() { CloseIfDone(m_commands.OnDeleteScheme(m_ui->schemeCombo->currentIndex())); }

void CmyConnDlg::OnConnectTest() {
    ControlsToMembers();
    m_commands.OnConnectTest();
    InvalidatePreview();
}

void CmyConnDlg::OnSaveSettings() {
    ControlsToMembers();
    CloseIfDone(m_commands.OnSaveSettings());
}

void CmyConnDlg::OnStartRedToMove() {
    ControlsToMembers();
    CloseIfDone(m_commands.OnStartRedToMove());
}

void CmyConnDlg::OnStartBlackToMove() {
    ControlsToMembers();
    CloseIfDone(m_commands.OnStartBlackToMove());
}

void CmyConnDlg::OnStartWatchRed() {
    ControlsToMembers();
    CloseIfDone(m_commands.OnStartWatchRed());
}

void CmyConnDlg::OnStartWatchBlack() {
    ControlsToMembers();
    CloseIfDone(m_commands.OnStartWatchBlack());
}

// The box shows the option's state, not the click: unsaved edits in the other controls are
// given up as well.
void CmyConnDlg::OnDisableTop() {
    MembersToControls();
    m_commands.OnDisableTop();
    MembersToControls();
}

void CmyConnDlg::OnSelchangeScheme(int index) {
    m_commands.ChooseListed(index);
    MembersToControls();
}

void CmyConnDlg::TakeMouse() {
    grabMouse(Qt::CrossCursor);
    m_ui->finderIcon->setPixmap(FinderPicture(true));
}

void CmyConnDlg::GiveMouseBack() {
    releaseMouse();
    m_ui->finderIcon->setPixmap(FinderPicture(false));
}

void CmyConnDlg::OnRecognizeDebug() {
    m_waitingForDeepClick = m_commands.OnRecognizeDebug();
    if (m_waitingForDeepClick)
        TakeMouse();
    else
        GiveMouseBack();
}

void CmyConnDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    const QImage& board = m_images[0];
    if (board.isNull()) return;
    QPainter painter(this);
    const PreviewRect& r = m_members.m_rcPreview;
    painter.drawImage(r.left + 1, r.top + 1, board);
    const bool turned = g_nDlgBottomSide == 0;
    for (int square = 51; square <= 203; ++square) {
        const int picture = PictureOfPiece(m_members.m_previewBoard[square]);
        if (picture == 0 || m_images[picture].isNull()) continue;
        const int place = turned ? 254 - square : square;
        const int file = place % 16, rank = place / 16;
        const int x = m_pitch.width() * (file - 3) + m_pitch.width() / 2 + r.left - m_pieceSize.width() / 2 + 1;
        const int y = m_pitch.height() * (rank - 3) + m_pitch.height() / 2 + r.top - m_pieceSize.height() / 2 + 1;
        painter.drawImage(x, y, m_images[picture]);
    }
}

void CmyConnDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_waitingForDeepClick) {
        const QPoint at = event->globalPosition().toPoint();
        if (m_commands.OnDeepRecognizeClick(platform::ScreenPoint{at.x(), at.y()})) {
            m_waitingForDeepClick = false;
            GiveMouseBack();
        }
        return;
    }
    if (event->button() == Qt::LeftButton && childAt(event->position().toPoint()) == m_ui->finderIcon) {
        TakeMouse();
        m_members.m_bFinderCapture = 1;
        if (m_finder) m_finder->OnFinderPress(*this);
    }
    QDialog::mousePressEvent(event);
}

void CmyConnDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_members.m_bFinderCapture) {
        GiveMouseBack();
        m_members.m_bFinderCapture = 0;
        if (m_finder) m_finder->OnFinderRelease(*this);
    }
    QDialog::mouseReleaseEvent(event);
}

void CmyConnDlg::mouseMoveEvent(QMouseEvent* event) {
    if (m_members.m_bFinderCapture && m_finder) {
        const QPoint at = event->globalPosition().toPoint();
        m_finder->OnFinderMove(*this, platform::ScreenPoint{at.x(), at.y()});
    }
    QDialog::mouseMoveEvent(event);
}

void CmyConnDlg::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Home) m_ui->debugButton->show();
    QDialog::keyReleaseEvent(event);
}

bool CmyConnDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Home)
        m_ui->debugButton->show();
    return QDialog::eventFilter(watched, event);
}
