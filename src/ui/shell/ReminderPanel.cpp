/*
 * Builds the floating reminders frame: a title bar with a close button, a two-column grid with one
 * clickable number per entry of bills::reminders(), and the "不再提醒" and "刷新" links, all inside a
 * fixed-size m_content. The frame fixes only its width, so its owner can start it at height 0 and
 * grow it towards fullHeight() to reveal the content. Clicking a number emits openItem with that
 * counter's menu item; the close button only hides the frame. setCounts rewrites the numbers in
 * the same order the grid was built.
 */
#include "shell/ReminderPanel.h"

#include "bills/Reminders.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::ui {

namespace {
// The target goes into the anchor's href, and QLabel::linkActivated emits that href, so receivers
// get the target string and not the shown text.
QLabel* link(const QString& text, const QString& target, QWidget* parent)
{
    auto* l = new QLabel(QStringLiteral("<a href=\"%1\" style=\"color:#1f5fbf;text-decoration:none;\">%2</a>").arg(target, text), parent);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    return l;
}
} // namespace

ReminderPanel::ReminderPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlTip"));
    setStyleSheet(QStringLiteral("#pnlTip { background: #ffffff; border: 1px solid #8fb0d8; }"));
    // m_content is a child of the frame but sits in none of its layouts, so it keeps its own fixed
    // size and is clipped while the frame is shorter than it.
    m_content = new QWidget(this);
    auto* box = new QVBoxLayout(m_content);
    box->setContentsMargins(0, 0, 0, 8);
    box->setSpacing(6);

    auto* title = new QFrame(m_content);
    title->setObjectName(QStringLiteral("pnlTipTitle"));
    title->setStyleSheet(QStringLiteral("#pnlTipTitle { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #4f8fdc, stop:1 #2f6fc0); }"
                                        "QLabel { color: white; font-weight: bold; }"
                                        "QToolButton { color: white; border: none; font-weight: bold; }"
                                        "QToolButton:hover { background: #6aa4e8; }"));
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(10, 4, 4, 4);
    titleRow->addWidget(new QLabel(QStringLiteral("系统提醒"), title), 1);
    auto* close = new QToolButton(title);
    close->setObjectName(QStringLiteral("btnTipClose"));
    close->setText(QStringLiteral("X"));
    titleRow->addWidget(close);
    box->addWidget(title);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 4, 12, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(7);
    const QList<bills::Reminder>& counters = bills::reminders();
    for (int i = 0; i < counters.size(); ++i) {
        const bills::Reminder& c = counters[i];
        // Two counters per row, four grid columns each: i=0 goes to row 0, column 0; i=1 to row 0,
        // column 4; i=2 to row 1, column 0.
        const int row = i / 2, col = (i % 2) * 4;
        grid->addWidget(new QLabel(c.caption, m_content), row, col);
        // Starts at 0; setCounts replaces the text and keeps the menu item as the link target.
        QLabel* number = link(QStringLiteral("0"), c.menuItem, m_content);
        // Names count from 1: the first counter's number is lblTip1.
        number->setObjectName(QStringLiteral("lblTip%1").arg(i + 1));
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        number->setMinimumWidth(28);
        connect(number, &QLabel::linkActivated, this, &ReminderPanel::openItem);
        m_numbers << number;
        grid->addWidget(number, row, col + 1);
        grid->addWidget(new QLabel(QStringLiteral("笔"), m_content), row, col + 2);
        // Column 3 is the empty gap between the left and right counters; it is set again for every
        // left-hand counter.
        if (col == 0) grid->setColumnMinimumWidth(3, 18);
    }
    box->addLayout(grid);

    auto* links = new QHBoxLayout;
    links->setContentsMargins(12, 2, 12, 0);
    links->addStretch(1);
    QLabel* never = link(QStringLiteral("不再提醒"), QStringLiteral("never"), m_content);
    never->setObjectName(QStringLiteral("lblNeverTip"));
    QLabel* refresh = link(QStringLiteral("刷新"), QStringLiteral("refresh"), m_content);
    refresh->setObjectName(QStringLiteral("lblRefreshTip"));
    links->addWidget(never);
    links->addSpacing(14);
    links->addWidget(refresh);
    box->addLayout(links);

    m_content->adjustSize();
    // At least 300 pixels wide, and exactly as tall as the content needs.
    m_content->setFixedSize(qMax(300, m_content->sizeHint().width()), m_content->sizeHint().height());
    // The height stays free so the owner can grow the frame from 0 up to fullHeight().
    setFixedWidth(m_content->width());

    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    connect(never, &QLabel::linkActivated, this, &ReminderPanel::neverAgainClicked);
    connect(refresh, &QLabel::linkActivated, this, &ReminderPanel::refreshClicked);
}

// The height the frame must reach to show the whole content.
int ReminderPanel::fullHeight() const { return m_content->height(); }

void ReminderPanel::setCounts(const QList<int>& tips)
{
    const QList<bills::Reminder>& counters = bills::reminders();
    for (int i = 0; i < counters.size(); ++i) {
        // m_numbers is indexed by bills::reminders(), so that list must have as many entries as
        // when the panel was built; tips.value(i) gives 0 where tips is shorter.
        m_numbers[i]->setText(QStringLiteral("<a href=\"%1\" style=\"color:#1f5fbf;text-decoration:none;\">%2</a>")
                                  .arg(counters[i].menuItem)
                                  .arg(tips.value(i)));
    }
}

} // namespace kv::ui
