/*
 * Builds a small borderless progress window: a white, bordered panel holding one centred label
 * whose text the caller can change while its work runs.
 */
#include "forms/base/TfrmProcess.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace kv::ui {

TfrmProcess::TfrmProcess(QWidget* parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmProcess"));
    setWindowTitle(QStringLiteral("下载数据"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlProcess"));
    panel->setStyleSheet(QStringLiteral("#pnlProcess { background: #ffffff; border: 1px solid #7a9cc6; border-radius: 4px; }"));
    m_label = new QLabel(defaultText(), panel);
    m_label->setAlignment(Qt::AlignCenter);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(28, 18, 28, 18);
    inner->addWidget(m_label);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    setMinimumWidth(260);
}

void TfrmProcess::setMessage(const QString& text)
{
    m_label->setText(text);
    // repaint paints at once rather than waiting for the event loop, which the caller's work keeps
    // busy.
    m_label->repaint();
}

void TfrmProcess::showNow()
{
    show();
    raise();
    repaint();
    // Excluding user input lets pending paint events run without letting clicks or keys act during
    // the work.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace kv::ui
