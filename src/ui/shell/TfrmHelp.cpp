/*
 * Shows the built-in manual from the resource qrc:/manual/index.html in its own window, with
 * Contents, Back, Forward and Close buttons tied to the browser's history. ManualBrowser scales
 * every picture wider than kPictureWidth down to that width while loading it. showFor reuses an
 * owner's existing help window that is a direct child, or creates one.
 */
#include "shell/TfrmHelp.h"

#include "widgets/Icons.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

// The manual's pictures are whole windows; shown at their size they would not fit beside
// the text, so they are shown no wider than a page of it.
class ManualBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // Also sizes the window: 780 plus 180 gives a starting width of 960.
    static constexpr int kPictureWidth = 780;

    QVariant loadResource(int type, const QUrl& name) override
    {
        const QVariant v = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::ImageResource) return v;
        QImage image = v.value<QImage>();
        // Resources can arrive as raw bytes instead of a decoded image, so the bytes are decoded
        // here.
        if (image.isNull()) image.loadFromData(v.toByteArray());
        // A 1200 x 900 picture becomes 780 x 585, its aspect ratio kept.
        if (image.width() > kPictureWidth) image = image.scaledToWidth(kPictureWidth, Qt::SmoothTransformation);
        // Bytes that do not decode to an image are passed back unchanged.
        return image.isNull() ? v : QVariant(image);
    }
};

} // namespace

TfrmHelp::TfrmHelp(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TfrmHelp"));
    setWindowTitle(QStringLiteral("操作手册"));
    // The window is deleted when closed, so the next showFor builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);

    m_browser = new ManualBrowser(this);
    m_browser->setObjectName(QStringLiteral("Browser"));
    m_browser->setOpenExternalLinks(true);
    auto* contents = new QPushButton(glyphIcon(Glyph::Home, palette::blue), QStringLiteral("目录(&M)"), this);
    contents->setObjectName(QStringLiteral("btnContents"));
    auto* back = new QPushButton(glyphIcon(Glyph::Prior, palette::slate), QStringLiteral("后退(&B)"), this);
    back->setObjectName(QStringLiteral("btnBack"));
    auto* forward = new QPushButton(glyphIcon(Glyph::Next, palette::slate), QStringLiteral("前进(&F)"), this);
    forward->setObjectName(QStringLiteral("btnForward"));
    auto* close = new QPushButton(glyphIcon(Glyph::Exit, palette::red), QStringLiteral("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    // Both start disabled; the browser's backwardAvailable and forwardAvailable signals enable
    // them once there is history.
    back->setEnabled(false);
    forward->setEnabled(false);
    // Contents always goes back to home(), adding it to the history.
    connect(contents, &QPushButton::clicked, m_browser, [this] { m_browser->setSource(home()); });
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {contents, back, forward}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser, 1);

    // As large as a page with its pictures, never larger than the screen.
    QSize size(ManualBrowser::kPictureWidth + 180, 760);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() - QSize(40, 60));
    resize(size);
    m_browser->setSource(home());
}

QUrl TfrmHelp::home() { return QUrl(QStringLiteral("qrc:/manual/index.html")); }

TfrmHelp* TfrmHelp::showFor(QWidget* owner)
{
    // Only direct children are searched, so a help window owned by another widget is not reused.
    auto* help = owner->findChild<TfrmHelp*>(QString(), Qt::FindDirectChildrenOnly);
    if (!help) help = new TfrmHelp(owner);
    help->show();
    help->raise();
    help->activateWindow();
    return help;
}

} // namespace kv::ui
