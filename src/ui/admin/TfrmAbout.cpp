/*
 * A frameless, fixed-size about dialog on a white background, with a blue border painted by hand.
 * The "确定" and "X" labels act as buttons: both send their events to the dialog's filter, which
 * restyles "确定" on hover and accepts the dialog on mouse release. The site label hands activated
 * links to openWithDefaultProgram. Layout runs top to bottom: the close row, the emblem beside the
 * name, version and link texts, then the grey strip holding "确定".
 */
#include "admin/TfrmAbout.h"

#include "app/Maker.h"
#include "common/VersionInfo.h"
#include "widgets/Desktop.h"
#include "widgets/Icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

// Used for the emblem and the painted border. The name label's style sheet repeats the same rgb,
// so a colour change has to be made in both places.
const QColor kBlue(0, 128, 255);

// Hover gives an orange fill with white text; otherwise white with grey text and a grey border.
void styleOk(QLabel* ok, bool hover)
{
    ok->setStyleSheet(hover ? QStringLiteral("background: rgb(231, 122, 3); color: white; border: 1px solid rgb(231, 122, 3);")
                            : QStringLiteral("background: white; color: rgb(73, 73, 73); border: 1px solid rgb(200, 200, 200);"));
}

} // namespace

TfrmAbout::TfrmAbout(Tdm& tdm, QWidget* parent) : TfrmBase(parent, &tdm)
{
    setObjectName(QStringLiteral("TfrmAbout"));
    setWindowTitle(QStringLiteral("关于"));
    // With no title bar, the "X" and "确定" labels are the on-screen ways to close the dialog.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(511, 306);
    // Without auto-fill, the white Window colour set in the palette below would not be painted.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* emblem = new QLabel(this);
    emblem->setObjectName(QStringLiteral("imgLogo"));
    emblem->setPixmap(glyphPixmap(Glyph::Box, kBlue, 96));
    auto* name = new QLabel(app::kMakerName, this);
    name->setObjectName(QStringLiteral("lblName"));
    name->setStyleSheet(QStringLiteral("color: rgb(0, 128, 255); font-size: 34px; font-weight: bold;"));
    m_version = new QLabel(QStringLiteral("v") + GetFileVersionText(), this);
    m_version->setObjectName(QStringLiteral("lblVersion"));
    m_site = new QLabel(QStringLiteral("<a href=\"%1\">官方网站</a>").arg(app::kMakerWebSite), this);
    m_site->setObjectName(QStringLiteral("lblSite"));
    // The link stays clickable, and clicks arrive as linkActivated, which the connection below
    // handles.
    m_site->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(m_site, &QLabel::linkActivated, this, [](const QString& url) { openWithDefaultProgram(url); });
    m_close = new QLabel(QStringLiteral("X"), this);
    m_close->setObjectName(QStringLiteral("lblClose"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("color: rgb(73, 73, 73); font-weight: bold; padding: 4px 8px;"));
    m_ok = new QLabel(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("pnlOK"));
    m_ok->setAlignment(Qt::AlignCenter);
    m_ok->setFixedSize(90, 28);
    m_ok->setCursor(Qt::PointingHandCursor);
    styleOk(m_ok, false);
    m_ok->installEventFilter(this);
    m_close->installEventFilter(this);

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("pnlBottom"));
    strip->setStyleSheet(QStringLiteral("#pnlBottom { background: rgb(238, 238, 238); }"));
    auto* stripBox = new QHBoxLayout(strip);
    stripBox->addStretch();
    stripBox->addWidget(m_ok);

    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(m_close);
    auto* middle = new QHBoxLayout;
    middle->addSpacing(30);
    middle->addWidget(emblem);
    middle->addSpacing(20);
    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(m_version);
    texts->addWidget(m_site);
    texts->addStretch();
    middle->addLayout(texts, 1);
    auto* box = new QVBoxLayout(this);
    // The 1-pixel margins keep child widgets off the border that paintEvent draws on the outer
    // edge.
    box->setContentsMargins(1, 1, 1, 1);
    box->addLayout(top);
    box->addLayout(middle, 1);
    box->addWidget(strip);
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ok && event->type() == QEvent::Enter) styleOk(m_ok, true);
    if (watched == m_ok && event->type() == QEvent::Leave) styleOk(m_ok, false);
    // Closing acts on release, not press. Returning true keeps the label from handling the click
    // itself.
    if ((watched == m_ok || watched == m_close) && event->type() == QEvent::MouseButtonRelease) {
        accept();
        return true;
    }
    return TfrmBase::eventFilter(watched, event);
}

void TfrmAbout::paintEvent(QPaintEvent* event)
{
    TfrmBase::paintEvent(event);
    QPainter p(this);
    p.setPen(kBlue);
    // Shrinking by one pixel keeps the right and bottom lines inside the widget: at 511×306 the
    // rectangle spans (0,0) to (510,305).
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace kv::ui
