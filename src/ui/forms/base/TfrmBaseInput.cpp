/*
 * Base for fixed-size input dialogs: a framed grid of caption and field pairs that starts with the
 * code field, an optional extra panel below it, and Add, Save and Close buttons. addField places
 * each caption in an even grid column with its field to the right, and chains the tab order in the
 * order fields are added. orderTabsAsRead can later rebuild that chain by grid position, then the
 * extra panel, then the buttons. The size is fixed on the first show, after derived windows have
 * added their fields.
 */
#include "forms/base/TfrmBaseInput.h"

#include "widgets/Icons.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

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
    // Grid columns 1 and 3 hold the fields of the first two logical columns, so each field gets at
    // least 160 pixels.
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

    // Add starts disabled, and only the code here turns it on.
    m_btnAdd->setEnabled(false);
    // The input method follows the system: on this platform a Chinese input method is
    // chosen per application by the desktop, not per field.
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::close);
}

QLabel* TfrmBaseInput::addField(const QString& caption, QWidget* field, int row, int column, int span)
{
    // The label takes the field's parent when the field has one, so the label and the field share
    // a parent inside the frame.
    auto* label = new QLabel(caption, field->parentWidget() ? field->parentWidget() : this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(field);
    // The column is a logical column of two grid columns. For example, column 1 with span 2 puts
    // the label at grid column 2 and the field at column 3, spanning 3 grid columns up to column
    // 5.
    const int c = column * 2;
    m_fields->addWidget(label, row, c);
    m_fields->addWidget(field, row, c + 1, 1, span * 2 - 1);
    // Enter and Tab go through the fields in the order they are added, then the buttons.
    if (m_lastField && m_lastField != field) setTabOrder(m_lastField, field);
    m_lastField = field;
    return label;
}

void TfrmBaseInput::orderTabsAsRead()
{
    struct Placed {
        int row, column;
        QWidget* w;
    };
    QList<Placed> placed;
    // Labels have a NoFocus policy by default, so only focusable fields enter the order.
    for (int i = 0; i < m_fields->count(); ++i) {
        QWidget* w = m_fields->itemAt(i)->widget();
        if (!w || w->focusPolicy() == Qt::NoFocus) continue;
        // Tab leaves a memo as it leaves any field; Enter still starts a new line in it.
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) memo->setTabChangesFocus(true);
        int row, column, rows, columns;
        m_fields->getItemPosition(i, &row, &column, &rows, &columns);
        placed.append({row, column, w});
    }
    // The fields are sorted by row, then column, to give reading order. The sort is stable, so
    // items at the same position keep their layout order.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return std::tie(a.row, a.column) < std::tie(b.row, b.column); });
    QList<QWidget*> order;
    for (const Placed& p : placed) order << p.w;
    // The extra panel's widgets follow the grid. Widgets with a focus proxy are left out, because
    // focus goes to their proxy.
    for (QWidget* w : m_extra->findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus && !w->focusProxy()) order << w;
    order << m_btnAdd << m_btnSave << m_btnClose;
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void TfrmBaseInput::showEvent(QShowEvent* event)
{
    // m_sized makes this run only on the first show. The extra panel appears only if a derived
    // window put something in it, and the dialog is at least 380 pixels wide.
    if (!m_sized) {
        m_sized = true;
        if (!m_extra->layout()->isEmpty()) m_extra->show();
        adjustSize();
        setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
    }
    TfrmBase::showEvent(event);
}

} // namespace kv::ui
