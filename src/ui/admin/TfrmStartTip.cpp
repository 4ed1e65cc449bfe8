/*
 * Start-up tip window: a stay-on-top greeting that points to the manual and the maker's web
 * addresses. Both buttons end in finish, which stores the "don't show again" choice and records
 * whether the manual was asked for. The caller reads manualWanted after the dialog returns.
 */
#include "admin/TfrmStartTip.h"

#include "admin/DialogParts.h"
#include "app/Maker.h"
#include "session/Tdm.h"
#include "widgets/Icons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::ui {

TfrmStartTip::TfrmStartTip(Tdm& tdm, QWidget* parent) : TfrmBase(parent, &tdm)
{
    setObjectName(QStringLiteral("TfrmStartTip"));
    setWindowTitle(QStringLiteral("提示"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Auto-fill is needed for the palette's window colour to paint the dialog's background.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(134, 194, 255));
    setPalette(pal);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(glyphPixmap(Glyph::Help, palette::blue, 96));
    picture->setAlignment(Qt::AlignTop);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    // The lines are joined with newlines into one read-only text; the two web lines take their
    // addresses from the maker constants.
    m_memo->setPlainText(QStringList{
        QStringLiteral("尊敬的用户："),
        QStringLiteral("       您好！感谢您使用Korvelta，如果您是第一次使"),
        QStringLiteral("用该软件，觉得不太会用，我们推荐您阅读系统的帮"),
        QStringLiteral("助说明，可以快速地帮您学会该软件的使用方法。"),
        QString(),
        QStringLiteral("点击本窗口下面的 操作手册 按钮进入学习。"),
        QString(),
        QStringLiteral("如果下次不想再显示这个窗口，可以勾选"),
        QStringLiteral("以后不再提示这个窗口选项。"),
        QString(),
        QStringLiteral("官方网站：") + app::kMakerWebSite,
        QStringLiteral("在线支持：") + app::kMakerSupportUrl,
    }.join(QLatin1Char('\n')));
    m_memo->setMinimumSize(380, 230);
    m_noMore = new QCheckBox(QStringLiteral("以后不再提示这个窗口"), this);
    m_noMore->setObjectName(QStringLiteral("chkNoMore"));
    m_btnManual = newButton(this, "btnManual", QStringLiteral("操作手册"));
    m_btnManual->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_btnClose = newButton(this, "btnClose", QStringLiteral("关闭(&C)"));

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(m_memo, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_noMore);
    bottom->addStretch();
    bottom->addWidget(m_btnManual);
    bottom->addWidget(m_btnClose);
    auto* box = new QVBoxLayout(this);
    box->addLayout(top, 1);
    box->addLayout(bottom);

    // Close and the manual button differ only in the flag finish records; both accept the dialog.
    connect(m_btnClose, &QPushButton::clicked, this, [this] { guarded([this] { finish(false); }); });
    connect(m_btnManual, &QPushButton::clicked, this, [this] { guarded([this] { finish(true); }); });
}

void TfrmStartTip::finish(bool manual)
{
    // Only a ticked box writes the setting; an unticked box leaves any stored FirstRun value as it
    // was.
    if (m_noMore->isChecked()) dm().settings.write(QStringLiteral("FirstRun"), 1);
    // Stored before accept so it is already set when the caller's modal run returns. Closing from
    // the title bar rejects and leaves it false.
    m_manual = manual;
    accept();
}

} // namespace kv::ui
