#pragma once
#include "reports/ReportTemplate.h"

#include <QList>
#include <functional>
#include <optional>

namespace kv::reports {

// An object of a template by its place: band index and object index.
struct ObjectRef {
    int band = -1;
    int index = -1;
    bool operator==(const ObjectRef&) const = default;
    bool isValid() const { return band >= 0 && index >= 0; }
};

// The editing rules of the designer, without widgets: selection, moving and resizing
// (with a grid), adding and deleting objects and bands, copy and paste, and undo. Every
// change records the state before it, so undo always returns to what the person saw.
class TemplateEditor {
public:
    static constexpr double kGrid = 0.5;     // mm: arrow keys and mouse snapping
    static constexpr double kFineStep = 0.1; // mm: Ctrl + arrow
    static constexpr double kMinSize = 1.0;  // mm: smallest width or height of a box

    explicit TemplateEditor(ReportTemplate tpl = {});

    const ReportTemplate& tpl() const { return m_tpl; }
    const ReportObject& object(ObjectRef r) const { return m_tpl.bands[r.band].objects[r.index]; }
    bool isDirty() const { return m_dirty; }
    void markSaved() { m_dirty = false; }

    // ---- selection ----
    const QList<ObjectRef>& selection() const { return m_selection; }
    bool isSelected(ObjectRef r) const { return m_selection.contains(r); }
    // The one selected object, if exactly one is selected.
    std::optional<ObjectRef> single() const;
    void select(ObjectRef r, bool add = false);
    void toggle(ObjectRef r);
    void selectAllIn(int band);
    void clearSelection() { m_selection.clear(); m_lastMergeKey.clear(); }
    // The band the person works in (where new objects go); −1 when there are no bands.
    int currentBand() const { return m_currentBand; }
    void setCurrentBand(int band);

    // ---- changes; each one can be undone ----
    // Records the state before a change. Changes with the same non-empty mergeKey
    // following each other make one undo step (typing in a field, dragging).
    void beginChange(const QString& mergeKey = {});
    // Moves the selection; positions never become negative.
    void moveSelection(double dx, double dy);
    // Changes width and height of the selection, never below kMinSize.
    void resizeSelection(double dw, double dh);
    void setGeometry(ObjectRef r, const QRectF& rect);
    // Moves an object into another band at rect (band coordinates); returns its new place.
    ObjectRef moveToBand(ObjectRef r, int band, const QRectF& rect);
    // Applies f to one object.
    void modify(ObjectRef r, const std::function<void(ReportObject&)>& f, const QString& mergeKey = {});
    ObjectRef addObject(int band, const ReportObject& o);
    void deleteSelection();
    void copySelection();
    void cutSelection();
    // Pastes the copied objects into the current band, a little below and to the right
    // when they came from the same band.
    void paste();
    bool canPaste() const { return !m_clipboard.isEmpty(); }

    // Adds a band of the type (in its place) and makes it current; returns its index.
    int addBand(BandType type, double height = 10);
    void removeBand(int band);
    void setBandHeight(int band, double height, const QString& mergeKey = {});
    void setPaddingRows(int band, const QString& rows);
    // Detail band: rows side by side (labels on a sheet) and the gap between them.
    void setBandColumns(int band, int columns, double gap);
    void setPage(const PageSetup& page);
    // The whole template at once (a label sheet chosen for it), as one step to undo.
    void replaceTemplate(const ReportTemplate& tpl);
    void setName(const QString& name);
    void setFontFamily(const QString& family);

    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    void undo();
    void redo();

    static double snap(double v) { return qRound(v / kGrid) * kGrid; }

private:
    struct Snapshot {
        ReportTemplate tpl;
        QList<ObjectRef> selection;
        int currentBand;
    };
    Snapshot snapshot() const { return {m_tpl, m_selection, m_currentBand}; }
    void restore(const Snapshot& s);

    ReportTemplate m_tpl;
    QList<ObjectRef> m_selection;
    int m_currentBand = -1;
    QList<Snapshot> m_undo;
    QList<Snapshot> m_redo;
    QString m_lastMergeKey;
    bool m_dirty = false;
    QList<ReportObject> m_clipboard;
    int m_clipboardBand = -1;
};

} // namespace kv::reports
