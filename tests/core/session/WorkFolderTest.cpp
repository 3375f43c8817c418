/*
 * Checks how the work folder is chosen from the store: the default under XDG_CACHE_HOME when
 * nothing usable is kept, otherwise the kept folder, created when missing.
 */
#include "session/WorkFolder.h"
#include "platform/Store.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace vd;

TEST(WorkFolder, PrivateDefaultAndNeverTmp) {
    QTemporaryDir dir;
    Store store(dir.filePath("r.sqlite3").toStdString());
    const QString def = defaultWorkFolder();
    EXPECT_EQ(def, qEnvironmentVariable("XDG_CACHE_HOME") + "/velmora-dazivedi");

    EXPECT_EQ(chooseWorkFolder(store), def);
    EXPECT_EQ(store.readString(kProgramKey, "TempRep").value(), def.toStdString());
    // No bit for the group or for others may be set on the folder.
    EXPECT_EQ(QFileInfo(def).permissions() &
                  (QFile::ReadOther | QFile::WriteOther | QFile::WriteGroup | QFile::ReadGroup),
              QFile::Permissions());

    // Both spellings are refused, and the stored value is corrected as well.
    for (const char* shared : {"/tmp", "/tmp/"}) {
        store.writeString(kProgramKey, "TempRep", shared);
        EXPECT_EQ(chooseWorkFolder(store), def) << shared;
        EXPECT_EQ(store.readString(kProgramKey, "TempRep").value(), def.toStdString());
    }
    const QString mine = dir.filePath("work");
    // The trailing slash is dropped from the result.
    store.writeString(kProgramKey, "TempRep", (mine + "/").toStdString());
    EXPECT_EQ(chooseWorkFolder(store), mine);
    EXPECT_TRUE(QFileInfo(mine).isDir());
}
