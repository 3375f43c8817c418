// What a drop asks for, by the URIs dropped.
#include "session/DroppedFiles.h"

#include <gtest/gtest.h>

// Runs each row through planDrop and compares all four parts of the plan, so a URI put in the
// wrong list fails even when the kind is right. The lists are compared in order.
TEST(DroppedFiles, EachKindAsItsButtonTakesIt) {
    using Kind = vd::DropPlan::Kind;
    const auto file = [](const char* path) { return QUrl::fromLocalFile(path); };
    // In the expected lists, files and unknown hold plain local paths, while notLocal holds the
    // whole URI as text. A list left empty here must be empty in the plan too.
    const struct {
        const char* name;
        QList<QUrl> urls;
        Kind kind;
        QStringList files, notLocal, unknown;
    } cases[] = {
        {"one video", {file("/v/a b.avi")}, Kind::Sources, {"/v/a b.avi"}, {}, {}},
        {"several, in order, any case",
         {file("/v/b.MKV"), file("/v/a.mp4")},
         Kind::Sources,
         {"/v/b.MKV", "/v/a.mp4"},
         {},
         {}},
        {"a DVD's VOB", {file("/d/VTS_01_2.VOB")}, Kind::Sources, {"/d/VTS_01_2.VOB"}, {}, {}},
        {"task list", {file("/l/t.kbe")}, Kind::TaskList, {"/l/t.kbe"}, {}, {}},
        {"settings", {file("/l/s.KBXE")}, Kind::SettingsFile, {"/l/s.KBXE"}, {}, {}},
        // A task list among videos is not opened behind the user's back.
        {"task list among videos",
         {file("/l/t.kbe"), file("/v/a.avi")},
         Kind::Sources,
         {"/v/a.avi"},
         {},
         {"/l/t.kbe"}},
        {"unknown kinds",
         {file("/d/notes.txt"), file("/d/noext")},
         Kind::Nothing,
         {},
         {},
         {"/d/notes.txt", "/d/noext"}},
        {"remote and local",
         {QUrl("https://example.org/a.avi"), QUrl("file://server/share/b.avi"), file("/v/c.avi")},
         Kind::Sources,
         {"/v/c.avi"},
         {"https://example.org/a.avi", "file://server/share/b.avi"},
         {}},
        // A lone task list that came with a remote file is not taken for a lone one.
        {"task list and remote",
         {file("/l/t.kbe"), QUrl("sftp://h/x.avi")},
         Kind::Nothing,
         {},
         {"sftp://h/x.avi"},
         {"/l/t.kbe"}},
        {"nothing", {}, Kind::Nothing, {}, {}, {}},
    };
    for (const auto& c : cases) {
        // Puts the row's name into any failure below, since the expectations are shared by all
        // rows.
        SCOPED_TRACE(c.name);
        const vd::DropPlan plan = vd::planDrop(c.urls);
        EXPECT_EQ(plan.kind, c.kind);
        EXPECT_EQ(plan.files, c.files);
        EXPECT_EQ(plan.notLocal, c.notLocal);
        EXPECT_EQ(plan.unknown, c.unknown);
    }
}
