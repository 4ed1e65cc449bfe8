#include "forms/base/TfrmBaseInput.h"

#include "widgets/Icons.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::ui {

TfrmBaseInput::TfrmBaseInput(Tdm& dm, QWidget* parent) : TfrmBase(parent, &dm)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* form = new QFrame(this);
    form->setObjectName(QStringLiteral("pnlFields"));
    form->setFrameShape(QFrame::StyledPanel);
    m_fields = new QGridLayout(form);
    m_fields->setContentsMargins(16, 14, 16, 14);
    m_fields->setHorizontalSpacing(10);
    m_fields->setVerticalSpacing(8);
    m_fields->setColumnMinimumWidth(1, 160);
    m_fields->setColumnMinimumWidth(3, 160);

    m_edtCode = new QLineEdit(form);
    m_edtCode->setObjectName(QStringLiteral("edtCode"));
    addField(QStringLiteral("编码"), m_edtCode, 0);
    m_lastField = m_edtCode;

    m_extra = new QWidget(this);
    m_extra->setObjectName(QStringLiteral("pnlExtra"));
    auto* extraBox = new QVBoxLayout(m_extra);
    extraBox->setContentsMargins(0, 0, 0, 0);
    m_extra->hide();

    m_btnAdd = pictureButton(this, QStringLiteral("btnAdd"), QStringLiteral("新增(&A)"), Glyph::Add, palette::green);
    m_btnSave = pictureButton(this, QStringLiteral("btnSave"), QStringLiteral("保存(&S)"), Glyph::Save, palette::blue);
    m_btnClose = pictureButton(this, QStringLiteral("btnClose"), QStringLiteral("关闭(&C)"), Glyph::Exit, palette::slate);
    for (QPushButton* b : {m_btnAdd, m_btnSave, m_btnClose}) b->setMinimumWidth(92);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnAdd);
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnClose);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(12, 12, 12, 12);
    box->setSpacing(10);
    box->addWidget(form);
    box->addWidget(m_extra, 1);
    box->addLayout(buttons);

    m_btnAdd->setEnabled(false);
    // The input method follows the system: on this platform a Chinese input method is
    // chosen per application by the desktop, not per field.
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::close);
}

QLabel* TfrmBaseInput::addField(const QString& caption, QWidget* field, int row, int column, int span)
{
    auto* label = new QLabel(caption, field->parentWidget() ? field->parentWidget() : this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(field);
    const int c = column * 2;
    m_fields->addWidget(label, row, c);
    m_fields->addWidget(field, row, c + 1, 1, span * 2 - 1);
    // Enter and Tab go through the fields in the order they are added, then the buttons.
    if (m_lastField && m_lastField != field) setTabOrder(m_lastField, field);
    m_lastField = field;
    return label;
}

void TfrmBaseInput::showEvent(QShowEvent* event)
{
    if (!m_sized) {
        m_sized = true;
        if (!m_extra->layout()->isEmpty()) m_extra->show();
        adjustSize();
        setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
    }
    TfrmBase::showEvent(event);
}

} // namespace kv::ui
