#include "view/ui/board_set_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/qt/ok_cancel_buttons.h"

CBoardSet::CBoardSet(int alpha, QWidget* parent)
    : QDialog(parent), m_nAlpha(alpha), m_slider(new QSlider(Qt::Horizontal, this)) {
    setObjectName("BoardSet");
    setWindowTitle(QString::fromUtf8("棋盘设置"));
    m_slider->setObjectName("alphaSlider");
    m_slider->setRange(0, 255);
    m_slider->setValue(std::clamp(alpha, 0, 255));
    m_slider->setTickInterval(32);
    m_slider->setTickPosition(QSlider::TicksBelow);
    auto* label = new QLabel(QString::fromUtf8("透明度(&Alpha)："), this);
    label->setBuddy(m_slider);
    auto* buttons = platform::OkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_slider);
    layout->addWidget(buttons);
    setMinimumWidth(300);
}

void CBoardSet::accept() {
    m_nAlpha = m_slider->value();
    QDialog::accept();
}
