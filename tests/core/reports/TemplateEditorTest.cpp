/*
 * Drives TemplateEditor over kv::test::sampleTemplate. Keyed moves must merge into undo steps, and
 * copy, paste, delete and band moves must keep object references and the selection in step.
 * Removed bands must come back in their ordered place.
 */
#include "ReportSamples.h"
#include "reports/TemplateEditor.h"

#include <gtest/gtest.h>

using namespace kv::reports;

namespace {
// Band indexes into the sample template, used by the tests below.
constexpr int kDetail = 4, kSummary = 6;
}

TEST(TemplateEditor, KeyStepsMergeIntoOneUndoStepUntilTheSelectionChanges)
{
    TemplateEditor e(kv::test::sampleTemplate());
    e.select({kDetail, 1});
    // The three moves share one change key and one selection, so they become a single undo step.
    for (int i = 0; i < 3; ++i) {
        e.beginChange(QStringLiteral("key-move"));
        e.moveSelection(TemplateEditor::kGrid, 0);
    }
    EXPECT_EQ(e.object({kDetail, 1}).rect.left(), 11.5);
    // Changing the selection ends that merge, so the later moves form a separate step.
    e.select({kDetail, 2});
    e.beginChange(QStringLiteral("key-move"));
    e.moveSelection(0, -5); // never above the band's top
    EXPECT_EQ(e.object({kDetail, 2}).rect.top(), 0);
    e.beginChange(QStringLiteral("key-move"));
    e.moveSelection(-0.1, 0);
    EXPECT_EQ(e.object({kDetail, 2}).rect.left(), 49.9);

    e.undo(); // the second object's steps
    EXPECT_EQ(e.object({kDetail, 2}).rect.left(), 50);
    EXPECT_EQ(e.object({kDetail, 1}).rect.left(), 11.5);
    e.undo(); // the first object's three steps at once
    EXPECT_EQ(e.tpl(), kv::test::sampleTemplate());
    // Only two undo steps existed, one per selection.
    EXPECT_FALSE(e.canUndo());
    e.redo();
    EXPECT_EQ(e.object({kDetail, 1}).rect.left(), 11.5);
}

TEST(TemplateEditor, DeleteCopyPasteAndMoveBetweenBandsKeepReferencesRight)
{
    TemplateEditor e(kv::test::sampleTemplate());
    e.select({kDetail, 0});
    // The second argument adds to the selection instead of replacing it.
    e.select({kDetail, 2}, true);
    e.copySelection();
    e.deleteSelection();
    ASSERT_EQ(e.tpl().bands[kDetail].objects.size(), 1);
    // Deleting indexes 0 and 2 leaves the former index 1 as the band's only object.
    EXPECT_EQ(e.tpl().bands[kDetail].objects[0].text, QStringLiteral("[从表.商品名称]"));

    e.paste(); // same band: offset so the copies do not hide the originals
    ASSERT_EQ(e.tpl().bands[kDetail].objects.size(), 3);
    EXPECT_EQ(e.tpl().bands[kDetail].objects[1].rect.topLeft(), QPointF(2, 2));
    // The pasted copies become the selection.
    EXPECT_EQ(e.selection().size(), 2);

    e.select({kDetail, 0});
    e.select({kDetail, 2}, true);
    const ObjectRef moved = e.moveToBand({kDetail, 0}, kSummary, QRectF(5, 5, 10, 5));
    // The moved object lands at index 1 of the summary band, and the returned reference says so.
    EXPECT_EQ(moved, (ObjectRef{kSummary, 1}));
    // The other selected object moved up one place in its band.
    EXPECT_TRUE(e.isSelected({kDetail, 1}));
    EXPECT_EQ(e.object({kDetail, 1}).text, QStringLiteral("[从表.金额]"));
    EXPECT_TRUE(e.isDirty());
}

TEST(TemplateEditor, BandsKeepTheirOrder)
{
    TemplateEditor e(kv::test::sampleTemplate());
    e.removeBand(1);
    EXPECT_FALSE(e.tpl().band(BandType::PageHeader));
    EXPECT_EQ(e.addBand(BandType::PageHeader), 1);
    EXPECT_EQ(e.addBand(BandType::PageHeader), 1); // already there: nothing added
    EXPECT_EQ(e.tpl().bands.size(), 8);
    // One undo removes the page header again, so the second addBand, which added nothing, left no
    // undo step of its own.
    e.undo();
    EXPECT_FALSE(e.tpl().band(BandType::PageHeader));
}
