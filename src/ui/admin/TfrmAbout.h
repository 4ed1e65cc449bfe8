#pragma once
#include "forms/base/TfrmBase.h"

class QLabel;

namespace kv::ui {

// The about box: the emblem, the product name, the version and the maker's web site.
class TfrmAbout : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmAbout(Tdm& tdm, QWidget* parent = nullptr);

    QLabel* lblVersion() const { return m_version; }
    QLabel* lblSite() const { return m_site; }
    QLabel* pnlOK() const { return m_ok; }
    QLabel* lblClose() const { return m_close; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_version;
    QLabel* m_site;
    QLabel* m_ok;
    QLabel* m_close;
};

} // namespace kv::ui
