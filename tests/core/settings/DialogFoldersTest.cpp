// Where the file dialogs start: the folder kept for each kind, else Videos, else home, and
// never the working folder.
#include "settings/DialogFolders.h"
#include "platform/Store.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

TEST(DialogFolders, KeptFolderPerKindElseVideosElseHomeNeverTheWorkFolder) {
    QTemporaryDir dir;
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", dir.filePath("home").toUtf8());
    ASSERT_TRUE(QDir().mkpath(dir.filePath("home")));
    vd::Store store(dir.filePath("store.sqlite3").toStdString());
    ASSERT_TRUE(store.isOpen());
    const QString work = dir.filePath("home/.cache/velmora-dazivedi");
    ASSERT_TRUE(QDir().mkpath(work));
    using vd::DialogKind;

    // Nothing kept, no Videos folder: home, with the proposed name.
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (!QFileInfo(videos).isDir()) {
        EXPECT_EQ(vd::dialogStart(store, DialogKind::TaskList, work), QDir::homePath());
    }
    ASSERT_TRUE(QDir().mkpath(videos));
    EXPECT_EQ(vd::dialogStart(store, DialogKind::TaskList, work, "list.kbe"),
              QDir::cleanPath(videos) + "/list.kbe");

    // Each kind keeps its own folder: a file's folder, or a folder chosen as such.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("lists")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("clips")));
    vd::rememberDialogFolder(store, DialogKind::TaskList, dir.filePath("lists/a.kbe"));
    vd::rememberDialogFolder(store, DialogKind::Sources, dir.filePath("clips"));
    EXPECT_EQ(vd::dialogStart(store, DialogKind::TaskList, work), dir.filePath("lists"));
    EXPECT_EQ(vd::dialogStart(store, DialogKind::Sources, work), dir.filePath("clips"));
    EXPECT_EQ(vd::dialogStart(store, DialogKind::Settings, work), QDir::cleanPath(videos));
    // A dropped path component of a proposed name never takes the dialog elsewhere.
    EXPECT_EQ(vd::dialogStart(store, DialogKind::TaskList, work, "../x/l.kbe"),
              dir.filePath("lists/l.kbe"));

    // A kept folder since removed, or inside the working folder, is passed over.
    const struct {
        const char* name;
        QString kept;
    } passedOver[] = {
        {"removed", dir.filePath("gone/a.kbe")},
        {"working folder", work + "/temp.bat"},
        {"inside it", work + "/sub/x.avi"},
    };
    ASSERT_TRUE(QDir().mkpath(work + "/sub"));
    for (const auto& c : passedOver) {
        SCOPED_TRACE(c.name);
        store.writeString(vd::kProgramKey, "LastFolderTaskLists",
                          QFileInfo(c.kept).absolutePath().toStdString());
        EXPECT_EQ(vd::dialogStart(store, DialogKind::TaskList, work), QDir::cleanPath(videos));
    }
    // Videos itself inside the working folder (an odd XDG setup): home instead.
    store.deleteValue(vd::kProgramKey, "LastFolderTaskLists");
    EXPECT_EQ(vd::dialogStart(store, DialogKind::TaskList, QDir::cleanPath(videos)),
              QDir::homePath());
    qputenv("HOME", home);
}
