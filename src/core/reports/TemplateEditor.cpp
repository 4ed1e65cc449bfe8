/*
 * Holds a template together with its selection, current band, clipboard and undo and redo stacks
 * of Snapshots. Each recorded change calls beginChange first. beginChange marks the editor dirty
 * and pushes a snapshot unless the change merges with the previous one under the same key.
 * moveSelection, resizeSelection, setGeometry and moveToBand record nothing themselves, so a
 * caller starts them with beginChange. ObjectRefs are plain indices, so deleteSelection,
 * removeBand and moveToBand clear or rewrite the selection to match.
 */
#include "reports/TemplateEditor.h"

#include <algorithm>

namespace kv::reports {

namespace {
constexpr int kUndoLimit = 200;
}

TemplateEditor::TemplateEditor(ReportTemplate tpl) : m_tpl(std::move(tpl))
{
    // Starts in the last Detail band if there is one, otherwise the first band, or -1 when the
    // template has none.
    m_currentBand = m_tpl.bands.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_tpl.bands.size(); ++i)
        if (m_tpl.bands[i].type == BandType::Detail) m_currentBand = i;
}

std::optional<ObjectRef> TemplateEditor::single() const
{
    if (m_selection.size() != 1) return std::nullopt;
    return m_selection.front();
}

void TemplateEditor::select(ObjectRef r, bool add)
{
    // Clearing the key makes the next change push its own snapshot, even if it reuses the key used
    // before the selection changed.
    m_lastMergeKey.clear(); // a new selection starts a new undo step
    if (!add) m_selection.clear();
    if (!m_selection.contains(r)) m_selection << r;
    m_currentBand = r.band;
}

void TemplateEditor::toggle(ObjectRef r)
{
    // Removing an object from the selection leaves the current band and the merge key as they are.
    if (m_selection.contains(r)) m_selection.removeAll(r);
    else select(r, true);
}

void TemplateEditor::selectAllIn(int band)
{
    // The selection is emptied even when band is out of range.
    m_selection.clear();
    if (band < 0 || band >= m_tpl.bands.size()) return;
    for (int i = 0; i < m_tpl.bands[band].objects.size(); ++i) m_selection << ObjectRef{band, i};
    m_currentBand = band;
}

void TemplateEditor::setCurrentBand(int band)
{
    if (band >= -1 && band < m_tpl.bands.size()) m_currentBand = band;
}

void TemplateEditor::beginChange(const QString& mergeKey)
{
    m_dirty = true;
    // Example: calling beginChange("move") before each step of a drag pushes a snapshot only the
    // first time, so one undo returns to where the drag began. An empty key always pushes.
    if (!mergeKey.isEmpty() && mergeKey == m_lastMergeKey && !m_undo.isEmpty()) return;
    m_lastMergeKey = mergeKey;
    m_undo << snapshot();
    // Past 200 steps the oldest is dropped; any new step also empties the redo stack.
    if (m_undo.size() > kUndoLimit) m_undo.removeFirst();
    m_redo.clear();
}

void TemplateEditor::moveSelection(double dx, double dy)
{
    if (m_selection.isEmpty()) return;
    for (const ObjectRef& r : m_selection) {
        QRectF& rc = m_tpl.bands[r.band].objects[r.index].rect;
        // Lines may point upward (negative height): keep their start and end on the band.
        const double top = std::min(rc.top(), rc.bottom());
        const double left = std::min(rc.left(), rc.right());
        // The shift is clamped so the leftmost and topmost edge stop at 0: left 1.0 with dx -3
        // moves by -1.0.
        rc.translate(std::max(dx, -left), std::max(dy, -top));
        // Positions are kept to what the file holds (0.01 mm), so steps never drift.
        rc.moveTopLeft(QPointF(qRound(rc.x() * 100) / 100.0, qRound(rc.y() * 100) / 100.0));
    }
}

void TemplateEditor::resizeSelection(double dw, double dh)
{
    for (const ObjectRef& r : m_selection) {
        ReportObject& o = m_tpl.bands[r.band].objects[r.index];
        // Lines may shrink to zero width or height, which keeps a horizontal or vertical line
        // flat; boxes stop at kMinSize.
        const double minimum = o.kind == ObjectKind::Line ? 0.0 : kMinSize;
        o.rect.setWidth(std::max(minimum, o.rect.width() + dw));
        // An upward line (negative height) keeps its height, since adding dh and clamping at 0
        // would make it zero or positive.
        if (o.kind != ObjectKind::Line || o.rect.height() >= 0) o.rect.setHeight(std::max(minimum, o.rect.height() + dh));
        // Sizes are rounded to 0.01 mm, the same precision as positions.
        o.rect.setSize(QSizeF(qRound(o.rect.width() * 100) / 100.0, qRound(o.rect.height() * 100) / 100.0));
    }
}

void TemplateEditor::setGeometry(ObjectRef r, const QRectF& rect)
{
    m_tpl.bands[r.band].objects[r.index].rect = rect;
}

ObjectRef TemplateEditor::moveToBand(ObjectRef r, int band, const QRectF& rect)
{
    if (band == r.band) {
        setGeometry(r, rect);
        return r;
    }
    ReportObject o = m_tpl.bands[r.band].objects.takeAt(r.index);
    o.rect = rect;
    // References to later objects of the old band shift down by one.
    for (ObjectRef& s : m_selection)
        if (s.band == r.band && s.index > r.index) --s.index;
    // r itself was not shifted above, so this drops it; the moved object is appended at the end of
    // the target band and selected. An ObjectRef held outside the selection keeps its old index.
    m_selection.removeAll(r);
    m_tpl.bands[band].objects << o;
    const ObjectRef moved{band, int(m_tpl.bands[band].objects.size()) - 1};
    m_selection << moved;
    m_currentBand = band;
    return moved;
}

void TemplateEditor::modify(ObjectRef r, const std::function<void(ReportObject&)>& f, const QString& mergeKey)
{
    // Only negative indices are rejected; otherwise the reference must point at an existing
    // object.
    if (!r.isValid()) return;
    beginChange(mergeKey);
    f(m_tpl.bands[r.band].objects[r.index]);
}

ObjectRef TemplateEditor::addObject(int band, const ReportObject& o)
{
    if (band < 0 || band >= m_tpl.bands.size()) return {};
    beginChange();
    m_tpl.bands[band].objects << o;
    const ObjectRef r{band, int(m_tpl.bands[band].objects.size()) - 1};
    // The new object becomes the only selection, and its band becomes current.
    select(r);
    return r;
}

void TemplateEditor::deleteSelection()
{
    if (m_selection.isEmpty()) return;
    beginChange();
    QList<ObjectRef> sel = m_selection;
    // Remove from the back so the indices of the others stay right.
    std::sort(sel.begin(), sel.end(), [](ObjectRef a, ObjectRef b) { return a.band != b.band ? a.band > b.band : a.index > b.index; });
    // With indices 1 and 3 of one band selected, 3 is removed first, so index 1 still names the
    // right object; higher bands go before lower ones.
    for (const ObjectRef& r : sel) m_tpl.bands[r.band].objects.removeAt(r.index);
    m_selection.clear();
}

void TemplateEditor::copySelection()
{
    if (m_selection.isEmpty()) return;
    m_clipboard.clear();
    for (const ObjectRef& r : m_selection) m_clipboard << object(r);
    // The band of the first selected object decides whether paste offsets the copies.
    m_clipboardBand = m_selection.front().band;
}

void TemplateEditor::cutSelection()
{
    // The cut is one undo step: copying records nothing and deleteSelection records one.
    copySelection();
    deleteSelection();
}

void TemplateEditor::paste()
{
    if (m_clipboard.isEmpty() || m_currentBand < 0) return;
    beginChange();
    m_selection.clear();
    // Copies pasted into the band they came from are shifted 2 mm right and down so they do not
    // cover the originals; in another band they keep their positions.
    const double offset = m_currentBand == m_clipboardBand ? 2 : 0;
    for (ReportObject o : m_clipboard) {
        o.rect.translate(offset, offset);
        m_tpl.bands[m_currentBand].objects << o;
        m_selection << ObjectRef{m_currentBand, int(m_tpl.bands[m_currentBand].objects.size()) - 1};
    }
}

int TemplateEditor::addBand(BandType type, double height)
{
    // An undo step is recorded only when the template has no band of this type yet.
    if (!m_tpl.band(type)) beginChange();
    m_tpl.addBand(type, height);
    m_selection.clear();
    // The band is looked up by type after adding, since it goes in its place and not necessarily
    // at the end.
    for (int i = 0; i < m_tpl.bands.size(); ++i)
        if (m_tpl.bands[i].type == type) m_currentBand = i;
    return m_currentBand;
}

void TemplateEditor::removeBand(int band)
{
    if (band < 0 || band >= m_tpl.bands.size()) return;
    beginChange();
    m_tpl.bands.removeAt(band);
    m_selection.clear();
    // The band that followed the removed one becomes current, or else the new last band; the
    // result is -1 when none remain.
    m_currentBand = std::min(band, int(m_tpl.bands.size()) - 1);
}

void TemplateEditor::setBandHeight(int band, double height, const QString& mergeKey)
{
    if (band < 0 || band >= m_tpl.bands.size()) return;
    beginChange(mergeKey);
    m_tpl.bands[band].height = std::max(0.0, height);
}

void TemplateEditor::setPaddingRows(int band, const QString& rows)
{
    if (band < 0 || band >= m_tpl.bands.size()) return;
    // The key carries the band index, so edits to one band's rows merge into one step but
    // switching bands starts a new one.
    beginChange(QStringLiteral("rows%1").arg(band));
    m_tpl.bands[band].rows = rows;
}

void TemplateEditor::setBandColumns(int band, int columns, double gap)
{
    if (band < 0 || band >= m_tpl.bands.size() || m_tpl.bands[band].type != BandType::Detail) return;
    beginChange(QStringLiteral("columns%1").arg(band));
    // Columns are held to 1..50, the same range the file reader accepts.
    m_tpl.bands[band].columns = std::clamp(columns, 1, 50);
    m_tpl.bands[band].columnGap = std::max(0.0, gap);
}

void TemplateEditor::replaceTemplate(const ReportTemplate& tpl)
{
    // Equal content records nothing and leaves the dirty flag as it was.
    if (tpl == m_tpl) return;
    beginChange();
    m_tpl = tpl;
}

void TemplateEditor::setPage(const PageSetup& page)
{
    if (page == m_tpl.page) return;
    beginChange();
    m_tpl.page = page;
}

void TemplateEditor::setName(const QString& name)
{
    if (name == m_tpl.name) return;
    // The fixed keys "name" and "font" merge consecutive edits, such as typing a name letter by
    // letter, into one step.
    beginChange(QStringLiteral("name"));
    m_tpl.name = name;
}

void TemplateEditor::setFontFamily(const QString& family)
{
    if (family == m_tpl.fontFamily) return;
    beginChange(QStringLiteral("font"));
    m_tpl.fontFamily = family;
}

void TemplateEditor::restore(const Snapshot& s)
{
    m_tpl = s.tpl;
    m_selection = s.selection;
    m_currentBand = s.currentBand;
    // Clearing the key keeps a change made right after undo or redo from merging into a snapshot
    // that no longer matches.
    m_lastMergeKey.clear();
    m_dirty = true;
}

void TemplateEditor::undo()
{
    if (m_undo.isEmpty()) return;
    // The current state goes onto the other stack first, so undo and redo can alternate without
    // losing either state.
    m_redo << snapshot();
    restore(m_undo.takeLast());
}

void TemplateEditor::redo()
{
    if (m_redo.isEmpty()) return;
    m_undo << snapshot();
    restore(m_redo.takeLast());
}

} // namespace kv::reports
