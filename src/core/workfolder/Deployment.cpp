/*
 * Fills the work folder at start with the files the program carries as Qt resources, deletes them
 * again at exit, and settles which font and size subtitles use. The start chooses a folder, clears
 * two leftovers, walks the kCarried table, makes the folder current and then looks for the font,
 * which may be one of the files just written. The exit works from its own two name lists rather
 * than from kCarried, so a file added to the table is removed only if one of those lists names it
 * too. Lookups of existing files ignore letter case; writing uses the names as spelled.
 */
#include "workfolder/Deployment.h"

#include "platform/Store.h"
#include "platform/SystemUtils.h"
#include "workfolder/ToolDeployer.h"
#include "workfolder/WorkFolder.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QResource>
#include <sys/stat.h>
#include <unistd.h>

namespace vd {
namespace {

const QString kResourceRoot = QStringLiteral(":/carried");

// Language files are written in this order; a language added later follows them.
const QStringList kLanguageOrder = {"cz", "ja", "he", "de", "en",    "es", "fr", "hu", "ko",
                                    "du", "it", "sr", "pt", "pt_br", "ru", "th", "tr"};

// Decides how extraireFichiers treats an entry: Data is copied byte for byte from the resources,
// Languages stands for every *.ini found there, and Helper and Link are handed to deployHelper and
// deployLink.
enum class Kind { Languages, Data, Helper, Link };
struct Carried {
    Kind kind;
    // Serves as both resource name and file name. It is empty for the Languages entry, whose names
    // come from languageFiles().
    const char* name;
};

// Everything written at start, in order. The two DLLs have no counterpart here.
const Carried kCarried[] = {
    {Kind::Languages, ""},
    {Kind::Data, "Changelog.txt"},
    {Kind::Helper, "vstrip"},
    {Kind::Helper, "LauMin"},
    {Kind::Helper, "mencoder"},
    {Kind::Link, "cat"},
    {Kind::Data, "Fond.jpg"},
    {Kind::Data, "Form1_glassy.jpg"},
    {Kind::Data, "Form6_glassy.jpg"},
    {Kind::Data, "Form7_glassy1.jpg"},
    {Kind::Data, "Form7_glassy2.jpg"},
    {Kind::Data, "Form7_glassy3.jpg"},
    {Kind::Data, "Fond_PocketPC.jpg"},
    {Kind::Helper, "mencodersh"},
    {Kind::Link, "mplayer"},
    {Kind::Data, "PDA_Normal.bmp"},
    {Kind::Data, "PDA_Normal_over.bmp"},
    {Kind::Data, "VGA.bmp"},
    {Kind::Data, "VGA_over.bmp"},
    {Kind::Data, "Smartphone.bmp"},
    {Kind::Data, "Smartphone_over.bmp"},
    {Kind::Data, "H340.bmp"},
    {Kind::Data, "H340_over.bmp"},
    {Kind::Data, "Archos.bmp"},
    {Kind::Data, "Archos_over.bmp"},
    {Kind::Data, "Palm.bmp"},
    {Kind::Data, "Palm_over.bmp"},
    {Kind::Data, "Screen.bmp"},
    {Kind::Data, "Screen_over.bmp"},
    {Kind::Data, "HomeCinema.bmp"},
    {Kind::Data, "HomeCinema_over.bmp"},
    {Kind::Data, "PDA_Gauche.bmp"},
    {Kind::Data, "PDA_Droite.bmp"},
    {Kind::Data, "PDA_Gauche_over.bmp"},
    {Kind::Data, "PDA_Droite_over.bmp"},
    {Kind::Data, "EcranPDA.jpg"},
    {Kind::Data, "AV300.bmp"},
    {Kind::Data, "AV300_over.bmp"},
    {Kind::Data, "AV400.bmp"},
    {Kind::Data, "AV400_over.bmp"},
    {Kind::Data, "AV500.bmp"},
    {Kind::Data, "AV500_over.bmp"},
    {Kind::Data, "AV700.bmp"},
    {Kind::Data, "AV700_over.bmp"},
    {Kind::Data, "A404.bmp"},
    {Kind::Data, "A404_over.bmp"},
    {Kind::Data, "A504.bmp"},
    {Kind::Data, "A504_over.bmp"},
    {Kind::Data, "A604.bmp"},
    {Kind::Data, "A604_over.bmp"},
    {Kind::Data, "Gmini400.bmp"},
    {Kind::Data, "Gmini400_over.bmp"},
    {Kind::Data, "HighDefinitionTV.bmp"},
    {Kind::Data, "HighDefinitionTV_over.bmp"},
    {Kind::Data, "PMP.bmp"},
    {Kind::Data, "PMP_over.bmp"},
    {Kind::Data, "ArchosTV.bmp"},
    {Kind::Data, "ArchosTV_over.bmp"},
    {Kind::Data, "Projo.bmp"},
    {Kind::Data, "Projo_over.bmp"},
    {Kind::Data, "Vera.ttf"},
    {Kind::Data, "KBE.txt"},
    {Kind::Data, "KBEen.txt"},
    {Kind::Data, "gohome.gif"},
    {Kind::Data, "kbe.gif"},
    {Kind::Data, "puce1.gif"},
    {Kind::Data, "puce2.gif"},
    {Kind::Data, "puce3.gif"},
    {Kind::Data, "puce4.gif"},
    {Kind::Data, "puce5.gif"},
    {Kind::Data, "smiley.gif"},
    {Kind::Data, "astuce.gif"},
    {Kind::Data, "attention.gif"},
    {Kind::Data, "deinterlace.gif"},
    {Kind::Data, "Guide.html"},
};

// Deleted at exit, blank-separated, before the "mplayer" sub-folder is removed.
const char* const kExitBefore =
    "Log.txt input.ini mplayer mplayer.ini changelog.txt PDA_droite.bmp PDA_droite_over.bmp "
    "PDA_gauche.bmp PDA_gauche_over.bmp PDA_normal.bmp PDA_normal_over.bmp Smartphone.bmp "
    "Smartphone_over.bmp PMP.bmp PMP_over.bmp H340.bmp H340_over.bmp Archos.bmp "
    "Archos_over.bmp Palm.bmp Palm_over.bmp Screen.bmp Screen_over.bmp HomeCinema.bmp "
    "HomeCinema_over.bmp HighDefinitionTV.bmp HighDefinitionTV_over.bmp VGA.bmp VGA_over.bmp "
    "EcranPDA.jpg AV300.bmp AV300_over.bmp AV400.bmp AV400_over.bmp ArchosTV.bmp "
    "ArchosTV_over.bmp Projo.bmp Projo_over.bmp AV500.bmp AV500_over.bmp AV700.bmp "
    "AV700_over.bmp A404.bmp A404_over.bmp A504.bmp A504_over.bmp A604.bmp A604_over.bmp "
    "Gmini400.bmp Gmini400_over.bmp test.avi xvid-twopass.stats mplayer/config pthreadGC2.dll";

// Deleted at exit after it.
const char* const kExitAfter =
    "vstrip LauMin mencoder mencodersh cat Fond.jpg Form1_glassy.jpg Form6_glassy.jpg "
    "Form7_glassy1.jpg Form7_glassy2.jpg Form7_glassy3.jpg Fond_AV300.jpg Fond_AV400.jpg "
    "Fond_AV500.jpg Fond_AV700.jpg Fond_404.jpg Fond_504_604.jpg Fond_Gmini400.jpg "
    "Fond_PC.jpg Fond_HomeCinema.jpg Fond_iRiver.jpg Fond_PDA_VGA.jpg Fond_PocketPC.jpg "
    "Fond_Smartphone.jpg Fond_Tungsten.jpg divx2pass.log 1.txt 2.txt temp.bat EncodePPC.bat "
    "temp.txt temp.sh preview.avi avifix Script.vcf qtmlclient.dll cz.ini ja.ini he.ini "
    "de.ini en.ini es.ini fr.ini hu.ini ko.ini du.ini it.ini sr.ini pt.ini pt_br.ini ru.ini "
    "th.ini tr.ini 0.bmp 1.bmp 10.bmp 2.bmp 3.bmp 3_1.bmp 4.bmp 4_1.bmp 4_2.bmp 4_3.bmp "
    "4_4.bmp 4_5.bmp 5.bmp 5_1.bmp 5_2.bmp 6.bmp 6_1.bmp 7.bmp 8.bmp 8_2.bmp 8_3.bmp 8_6.bmp "
    "9.bmp Button1.bmp Form12.bmp Help.htm Guide.html KBE.txt KBEen.txt Vera.ttf astuce.gif "
    "attention.gif deinterlace.gif dxButton1.bmp dxButton11.bmp dxButton16.bmp dxButton17.bmp "
    "dxButton21.bmp dxButton3.bmp dxButton6.bmp gohome.gif kbe.gif puce1.gif puce2.gif "
    "puce3.gif puce4.gif puce5.gif smiley.gif";

// System fonts tried after the working folder's "Vera.ttf", relative to the fonts folder.
const char* const kSystemFonts[] = {
    "truetype/dejavu/DejaVuSans.ttf",
    "truetype/liberation/LiberationSans-Regular.ttf",
    "truetype/liberation2/LiberationSans-Regular.ttf",
    "truetype/freefont/FreeSans.ttf",
    "truetype/ttf-bitstream-vera/Vera.ttf",
    "truetype/noto/NotoSans-Regular.ttf",
    "truetype/droid/DroidSans.ttf",
    "truetype/msttcorefonts/Arial.ttf",
};

// The names in a folder by lower case, for lookups that ignore case as the names in
// the lists and the files written by other programs need not agree on it.
class FolderIndex {
public:
    // Takes a snapshot: files created afterwards are not found, and files deleted since are still
    // listed. QDir::System is needed because Qt otherwise leaves out links whose target is gone,
    // and those have to be deleted as well.
    explicit FolderIndex(const QString& folder) : folder_(folder) {
        const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                         QDir::System | QDir::NoDotAndDotDot);
        // One lower-case key can hold several names, since a Linux folder may contain both
        // "Vera.ttf" and "vera.ttf".
        for (const QString& n : names)
            byLower_[n.toLower()] << n;
    }
    // Full paths of the entries named `name` in any letter case.
    QStringList paths(const QString& name) const {
        // Stays empty when nothing matches, so callers simply loop over no paths.
        QStringList out;
        for (const QString& n : byLower_.value(name.toLower()))
            out << folder_ + "/" + n;
        return out;
    }

private:
    QString folder_;
    // Lower-cased name to the real spellings, which the system calls need.
    QHash<QString, QStringList> byLower_;
};

// Uses lstat, which does not follow links, so a link to a folder answers false. That keeps
// deletions out of whatever folder an "mplayer" link points to.
bool isRealDir(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Deletes the file (or link) `name`, which may lie one folder down ("mplayer/config").
void removeIgnoringCase(const FolderIndex& index, const QString& name) {
    // For "mplayer/config" the slash is at 7: each real folder spelled like "mplayer" gets an
    // index of its own, and "config" is then removed inside it.
    const int slash = name.indexOf('/');
    if (slash >= 0) {
        for (const QString& sub : index.paths(name.left(slash)))
            if (isRealDir(sub))
                removeIgnoringCase(FolderIndex(sub), name.mid(slash + 1));
        return;
    }
    // Every spelling goes, not just the first. For a link, unlink removes the link and leaves its
    // target alone.
    for (const QString& path : index.paths(name))
        ::unlink(QFile::encodeName(path).constData()); // a folder of that name stays
}

// Lists the *.ini resources in the order of kLanguageOrder.
QStringList languageFiles() {
    QStringList files = QDir(kResourceRoot).entryList({"*.ini"}, QDir::Files);
    // chopped(4) drops ".ini", so "cz.ini" ranks 0 and "pt_br.ini" 13. A language not in the list
    // ranks 17, the list's size, which puts it after all the known ones.
    auto rank = [](const QString& file) {
        const qsizetype i = kLanguageOrder.indexOf(file.chopped(4));
        return i < 0 ? kLanguageOrder.size() : i;
    };
    // Equal ranks occur only among unlisted languages; comparing their names keeps the order
    // fixed.
    std::stable_sort(files.begin(), files.end(), [&](const QString& a, const QString& b) {
        return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
    });
    return files;
}

} // namespace

// Names the files that are plain copies of resources, in the order they are written. Helpers and
// links are left out.
QStringList carriedDataFiles() {
    QStringList out;
    for (const Carried& c : kCarried) {
        if (c.kind == Kind::Languages)
            out << languageFiles();
        else if (c.kind == Kind::Data)
            out << QString::fromLatin1(c.name);
    }
    return out;
}

// Writes one resource into the folder and returns true only when the file holds exactly its bytes.
// A resource given as a full ":/" path is used as it is; any other name is looked up under
// kResourceRoot.
bool decompresserFichier(const QString& folder, const QString& resource, const QString& fileName) {
    const QString path = folder + "/" + fileName;
    const QByteArray name = QFile::encodeName(path);
    const QString source = resource.startsWith(":/") ? resource : kResourceRoot + "/" + resource;
    // Without the resource the target is deleted as well, so an older copy cannot be taken for the
    // current one.
    if (!QFileInfo(source).isFile()) {
        ::unlink(name.constData());
        return false;
    }
    const QResource res(source);
    const QByteArray bytes = res.uncompressedData();
    // A plain file that already holds these bytes stays, as after an unclean exit or beside
    // another run: reading it back costs less than writing it again.
    struct stat st {};
    // Only a regular file counts: a link to identical bytes is replaced by a real file. Comparing
    // sizes first avoids reading a file that cannot match.
    if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == bytes.size()) {
        QFile current(path);
        if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes)
            return true;
    }
    ::unlink(name.constData()); // a reader keeps the old file whole
    // The name is free by now, so the open creates a new file. Had a link been left there, the
    // bytes would go through it into its target.
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // The count is taken before close, and error() is read after it, so a failure that only shows
    // on closing also counts.
    const bool written = out.write(bytes) == bytes.size();
    out.close();
    if (!written || out.error() != QFileDevice::NoError) {
        // A truncated picture or font would pass for a good one.
        QFile::remove(path);
        return false;
    }
    return true;
}

// Results are not collected: one file that cannot be written does not stop the rest.
void extraireFichiers(const QString& folder) {
    for (const Carried& c : kCarried) {
        const QString name = QString::fromLatin1(c.name);
        switch (c.kind) {
        case Kind::Languages:
            for (const QString& file : languageFiles())
                decompresserFichier(folder, file, file);
            break;
        case Kind::Data:
            decompresserFichier(folder, name, name);
            break;
        case Kind::Helper:
            deployHelper(folder, name);
            break;
        case Kind::Link:
            deployLink(folder, name, name);
            break;
        }
    }
}

// Takes one file, PDA_Gauche.bmp in any letter case, as the sign that the files were written. True
// says nothing about the others.
bool deploymentComplete(const QString& folder) {
    for (const QString& path : FolderIndex(folder).paths("PDA_Gauche.bmp"))
        if (QFileInfo(path).isFile())
            return true;
    return false;
}

// With no work folder nothing is written and the current folder stays; the font then comes from
// the store or the system fonts, and complete is false.
DeployResult deployAtStart(Store& store) {
    DeployResult r;
    r.workFolder = chooseWorkFolder(store);
    if (!r.workFolder.isEmpty()) {
        // A launcher or step file left by an earlier run must not be taken for this one's.
        const FolderIndex index(r.workFolder);
        removeIgnoringCase(index, "korbEtat.txt");
        removeIgnoringCase(index, "LauMin");
        extraireFichiers(r.workFolder);
        QDir::setCurrent(r.workFolder);
    }
    // Has to follow the extraction, because Vera.ttf in the work folder is the first font tried.
    r.fontFile = FntFile(store, r.workFolder, &r.subSize);
    r.complete = !r.workFolder.isEmpty() && deploymentComplete(r.workFolder);
    return r;
}

// Moves the work to a "Temp" folder below the chosen one and returns its path. An empty result
// means the folder could not be made or is not private; no files are written then and the current
// folder is unchanged, though TempRep already names the new path.
QString relocateWorkFolder(Store& store, const QString& chosenFolder) {
    QString base = chosenFolder;
    // "/media/disk//" gives "/media/disk/Temp", and "/" gives "/Temp".
    while (base.endsWith('/'))
        base.chop(1);
    const QString folder = base + "/Temp";
    store.writeString(kProgramKey, "TempRep", folder.toStdString());
    if (!makePrivateFolder(folder) || !isPrivateFolder(folder))
        return {};
    QDir::setCurrent(folder);
    extraireFichiers(folder);
    return folder;
}

// Returns false when a real "mplayer" folder cannot be removed; the names in kExitAfter are then
// left in place.
bool effacerFichiers(const QString& folder) {
    const FolderIndex index(folder);
    // The list is one string joined from adjacent literals, so each piece but the last must end in
    // a blank or two names would merge into one.
    for (const QString& name : QString::fromLatin1(kExitBefore).split(' '))
        removeIgnoringCase(index, name);
    // rmdir takes only an empty folder, which is why "mplayer/config" is deleted in the first
    // pass. An "mplayer" link is already gone by now and isRealDir skips it.
    for (const QString& sub : index.paths("mplayer")) {
        if (isRealDir(sub) && ::rmdir(QFile::encodeName(sub).constData()) != 0)
            return false;
    }
    for (const QString& name : QString::fromLatin1(kExitAfter).split(' '))
        removeIgnoringCase(index, name);
    return true;
}

void NettoyerJPG(const QString& folder) {
    QDir dir(folder);
    const QStringList frames =
        dir.entryList({"00000*.jpg"}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : frames)
        ::unlink(QFile::encodeName(dir.filePath(name)).constData());
}

QString FntFile(Store& store, const QString& workFolder, QString* subSize) {
    return FntFile(store, workFolder, WindowsFolder(), subSize);
}

// Accepts "auto" or one or two digits with an optional fraction of one or two: "5" and "12.75"
// pass, "100", "5." and "-3" do not. \z, unlike $, also refuses a trailing line break.
bool isSubtitleSize(const QString& size) {
    // It reaches the encoder as the number of its size option.
    static const QRegularExpression number(QStringLiteral("\\A[0-9]{1,2}(\\.[0-9]{1,2})?\\z"));
    return size == "auto" || number.match(size).hasMatch();
}

// An empty string fails as well, which is what makes FntFile search again after a start that found
// no font.
bool isStoredFontPath(const QString& path) {
    // The path reaches the encoder's command line: an absolute path, nothing that could end
    // its quoting or its line.
    if (!path.startsWith('/') || path.contains('"'))
        return false;
    // The control category covers line breaks and tabs; blanks are allowed.
    for (QChar c : path)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

// A stored path that passes the check wins without a search; otherwise the first existing
// candidate is taken and stored for later starts. fontsFolder must end in a slash, since the
// relative names are appended directly.
QString FntFile(Store& store, const QString& workFolder, const QString& fontsFolder,
                QString* subSize) {
    QString font;
    const auto stored = store.readString(kProgramKey, "FontFile2");
    if (stored && isStoredFontPath(QString::fromStdString(*stored))) {
        font = QString::fromStdString(*stored); // kept even when the file is gone
    } else {
        QStringList candidates;
        if (!workFolder.isEmpty())
            candidates << workFolder + "/Vera.ttf";
        for (const char* f : kSystemFonts)
            candidates << fontsFolder + QString::fromLatin1(f);
        for (const QString& c : candidates) {
            if (QFileInfo(c).isFile()) {
                font = c;
                break;
            }
        }
        // Stored even when empty, so the next start searches again.
        store.writeString(kProgramKey, "FontFile2", font.toStdString());
    }
    // Callers that need only the font pass null. A size that is missing or fails isSubtitleSize
    // becomes "auto", and the stored value is left as it is.
    if (subSize) {
        *subSize = "auto";
        if (store.keyExists(kProgramKey))
            if (const auto s = store.readString(kProgramKey, "SubSize"))
                if (isSubtitleSize(QString::fromStdString(*s)))
                    *subSize = QString::fromStdString(*s);
    }
    return font;
}

} // namespace vd
