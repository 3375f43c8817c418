/*
 * Reads one section of a language file and spreads its texts over a window's controls and a table
 * of texts. applyLanguage takes an ordered key list from sectionKeys, appends the caller's own
 * fallback keys, then finds a text for each key and delivers it by the form of the key's name and
 * the flags in Key. The order of the list matters, because a key may borrow the text that another
 * key received earlier in the same pass. The window may be null, in which case only the table is
 * filled.
 */
#include "gui/lang/LanguagePass.h"

#include "run/ReportWords.h"

#include <algorithm>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QWidget>
#include <utility>
#include <vector>

namespace vd {

namespace {

// One key of a section and where its text goes besides the generic rule.
struct Key {
    // Both constructors convert implicitly, so push_back({name}) makes a Key with its flags off
    // and its extra targets empty, which then follows the generic rule alone.
    Key(QString n) : name(std::move(n)) {}
    Key(const char* n) : name(QString::fromLatin1(n)) {}
    QString name;
    bool textOnly = false;  // names a control of another window: kept in the texts only
    bool breaks = false;    // "'#13'" becomes a line break
    QString alsoCaption;    // a second control that takes the same text as caption
    QString alsoHint;       // ... or as hint
    QString alsoText;       // a second text name for the same value
    bool alsoTitle = false; // the window title too
    // The key named here must stand earlier in the section's list; otherwise nothing has been read
    // for it yet and only the prefix remains.
    QString fallbackFrom;   // absent: fallbackPrefix + the text just read for this key
    QString fallbackPrefix;
};

// "dxButton1" adds "dxButton1.Caption" and then "dxButton1.Hint". The names carry the suffix that
// applyLanguage later cuts off to find the control.
void addCaptionAndHint(std::vector<Key>& keys, std::initializer_list<const char*> controls) {
    for (const char* c : controls) {
        keys.push_back({QString::fromLatin1(c) + ".Caption"});
        keys.push_back({QString::fromLatin1(c) + ".Hint"});
    }
}

// The suffix is added to each name of the list; left out, the names are taken as complete keys.
void addPlain(std::vector<Key>& keys, std::initializer_list<const char*> names,
              const char* suffix = "") {
    for (const char* n : names)
        keys.push_back({QString::fromLatin1(n) + QString::fromLatin1(suffix)});
}

// The keys each section is read for, in reading order. A section not listed here is read
// for the keys of its fallbacks only.
std::vector<Key> sectionKeys(const QString& section) {
    std::vector<Key> k;
    // Lower case serves the comparisons here only; applyLanguage asks the file with the section
    // name as the caller wrote it.
    const QString s = section.toLower();
    if (s == "form1") {
        addPlain(k,
                 {"Label1", "Label2", "Label3", "Label4", "Label6", "Label7", "Label10", "Label12",
                  "Label16", "Label17", "Label19", "Label22", "Label24", "Label28"},
                 ".Caption");
        addCaptionAndHint(k, {"Button1",     "dxButton1",   "dxButton2",   "dxButton3",
                              "dxButton4",   "dxButton5",   "dxButton6",   "dxButton7",
                              "dxButton8",   "dxButton9",   "dxButton10",  "dxButton11",
                              "dxButton12",  "dxButton13",  "dxButton14",  "dxButton15",
                              "dxButton16",  "dxButton17",  "dxButton19",  "dxButton20",
                              "dxButton21",  "dxCheckbox1", "dxCheckbox2", "dxCheckbox3",
                              "dxCheckbox6", "dxCheckbox7", "dxCheckbox8"});
        k.push_back({"dxCheckbox9.Caption"});
        // Relies on "dxCheckbox1.Hint" having been added above. If the file lacks this hint and
        // that one reads "Slower", the box gets "Very High Quality - Slower".
        Key vhqHint{"dxCheckbox9.Hint"};
        vhqHint.fallbackFrom = "dxCheckbox1.Hint";
        vhqHint.fallbackPrefix = "Very High Quality - ";
        k.push_back(vhqHint);
        addCaptionAndHint(
            k, {"dxCheckbox10", "dxCheckbox12", "sCheckbox1", "sCheckbox2", "sCheckbox3"});
        addPlain(k, {"SaveDialog1.Title", "OpenDialog2.Filter", "OpenDialog2.Title",
                     "SaveDialog2.FileName", "SaveDialog2.Filter", "SaveDialog2.Title",
                     "OpenDialog3.Filter", "OpenDialog3.Title"});
        // One text stored under two names, so a handler can ask for either.
        Key subtitles{"OpenDialog5.Title"};
        subtitles.alsoText = "Lang_ChooseSubtitles";
        k.push_back(subtitles);
        addPlain(k, {"Lang_Finalsize", "Lang_ExtractSources", "Lang_EmptyField"});
        Key existing{"Lang_ExistingFile"};
        existing.breaks = true;
        k.push_back(existing);
        addPlain(k, {"Lang_notEnoughFreeSpace", "Lang_FreeSpace", "Lang_NeededSpace",
                     "Lang_VideoSize", "Lang_RemainingTask", "Lang_DeviceType", "Lang_Dimensions",
                     "Lang_MaximumResolution", "Lang_MediumResolution", "Lang_HighResolution",
                     "Lang_VeryHighResolution", "Lang_MediumResolution_Hint",
                     "Lang_HighResolution_Hint", "Lang_VeryHighResolution_Hint"});
        addPlain(k, {"Lang_DropNotLocal", "Lang_DropUnknown"});
        // The core's file problems: without a text here the window shows the core's words.
        addPlain(
            k, {"Lang_FileNotOpened",        "Lang_FileNotRead",          "Lang_FileNotCreated",
                "Lang_FileNotWritten",       "Lang_LineBreakInName",      "Lang_TaskListUtf16",
                "Lang_TaskListNotUtf8",      "Lang_TaskListBadLine",      "Lang_SettingsUnreadable",
                "Lang_SettingsTooLarge",     "Lang_SettingsNotText",      "Lang_SettingsNotUtf8",
                "Lang_SettingsControlChars", "Lang_SettingsValueRefused", "Lang_SettingsNotWritten",
                "Lang_InvalidTaskLine",      "Lang_TempNotDeleted",       "Lang_ScriptNotWritten",
                "Lang_StoreReplaced",        "Lang_StoreUnusable"});
    } else if (s == "form2") {
        addPlain(k, {"Caption", "Label3.Caption", "Label1.Caption"});
        addCaptionAndHint(k, {"Button1", "dxCheckbox3"});
        addPlain(k, {"futureImage16.Hint", "Lang_NormalPriority", "Lang_HighPriority",
                     "Lang_HighestPriority", "Lang_EncodingInProgress", "Lang_RemainingTime",
                     "Lang_Speed", "Lang_Size", "Lang_WhichFileIsEncoded"});
    } else if (s == "form3") {
        // The picture window's title is set per mode, so this caption is only a text.
        Key caption{"Caption"};
        // Without this flag the key "Caption" would set the window title in applyLanguage. The
        // second name still gets the text, because alsoText is served before the flag is looked
        // at.
        caption.textOnly = true;
        caption.alsoText = "Lang_ResizeVideo";
        k.push_back(caption);
        addCaptionAndHint(k, {"dxButton1", "dxButton3", "dxButton4", "dxCheckbox1"});
        addPlain(k, {"Lang_VideoSize"});
        // The controls without a caption: their hints also name them for the keyboard.
        addPlain(k,
                 {"TrackBar1", "TrackBar2", "futureImage2", "futureImage3", "futureImage4",
                  "futureImage5", "futureImage1", "futureImage7", "futureImage8", "futureImage6",
                  "futureImage12"},
                 ".Hint");
    } else if (s == "form4") {
        // A "Lang_" key has no control of its own under the generic rule. This one labels
        // dxButton2 through alsoCaption, and "Lang_DeleteVideoBeforeMark" below supplies the same
        // button's hint.
        Key begin{"Lang_MarkBegining"};
        begin.alsoCaption = "dxButton2";
        k.push_back(begin);
        k.push_back({"Lang_MarkEnding"});
        Key before{"Lang_DeleteVideoBeforeMark"};
        before.alsoHint = "dxButton2";
        k.push_back(before);
        addPlain(k, {"Lang_DeleteVideoAfterMark", "Lang_CuttingVideo"});
        Key failed{"Lang_SelectionFailed"};
        failed.breaks = true;
        k.push_back(failed);
    } else if (s == "form5") {
        addPlain(k, {"Label27.Caption", "Label1.Caption"});
        addCaptionAndHint(k, {"dxButton1"});
        // Two buttons share this caption, while their hints are separate keys.
        Key apply{"dxButton2.Caption"};
        apply.alsoCaption = "dxButton3";
        k.push_back(apply);
        addPlain(k, {"dxButton2.Hint", "dxButton3.Hint"});
        Key caption{"Caption"};
        // With an empty prefix the title becomes exactly the text of "Label27.Caption", which is
        // read at the start of this branch.
        caption.fallbackFrom = "Label27.Caption";
        k.push_back(caption);
    } else if (s == "form6") {
        addPlain(k, {"Caption", "Label4.Caption"});
        addCaptionAndHint(k, {"dxButton1", "dxButton3", "dxButton4", "dxButton5", "dxButton15"});
        addPlain(k, {"OperationDoneSuccessfully", "GraphicsOn", "GraphicsOnHint", "GraphicsOff",
                     "GraphicsOffHint", "EncodeWithKBXE", "PlayWithKBXE"});
        // The stream window's font controls: the caller puts these into that window.
        for (const char* n :
             {"Label11.Caption", "dxButton2.Hint", "OpenDialog5.Filter", "OpenDialog5.Title"}) {
            Key key{QString::fromLatin1(n)};
            key.textOnly = true;
            k.push_back(key);
        }
    } else if (s == "form7") {
        addPlain(k, {"Caption"});
        // The three group boxes are hidden in TForm7; their titles are set all the same, and
        // TForm7::FormActivate copies them to the visible panel titles.
        addPlain(k,
                 {"GroupBox1", "GroupBox2", "GroupBox3", "Label1", "Label2", "Label3", "Label4",
                  "Label5", "Label6", "Label7", "Label9", "Label10", "Label11", "Label13",
                  "Label25"},
                 ".Caption");
        addCaptionAndHint(k, {"dxButton15", "dxButton5", "dxButton13"});
        addPlain(k, {"Lang_AudioCodec", "Lang_VideoCodec", "Lang_VBR", "Lang_FPS", "Lang_Height",
                     "Lang_Width", "Lang_Bitrate", "Lang_PPS", "Lang_KO", "Lang_OK", "Lang_BOF",
                     "Lang_FAILED"});
    } else if (s == "form8") {
        k.push_back({"Lang_EncodingFinished"});
        Key log{"dxButton17.Caption"};
        // The same text goes to the button and to the window title, as this section lists no
        // "Caption" key.
        log.alsoTitle = true;
        k.push_back(log);
        addCaptionAndHint(k, {"dxButton5", "dxButton20", "dxButton21"});
        addPlain(k, {"Lang_SummaryFailed", "Lang_SummaryStopped", "Lang_VerdictOK",
                     "Lang_VerdictFailed", "Lang_VerdictStopped"});
        // One key per known reason, so a reason added to that table is read here without a change
        // to this list.
        for (const vd::ReasonWords& r : vd::knownReasons())
            k.push_back(Key(r.key));
    }
    // An unlisted section returns an empty list, which leaves applyLanguage with the keys of the
    // fallbacks.
    return k;
}

// Controls by object name without case; the first of equal names wins.
QHash<QString, QObject*> namedChildren(QWidget* window) {
    // findChildren searches the whole tree, so controls nested in panels are found as well as
    // direct children. Objects without a name cannot be addressed by a key and are skipped.
    QHash<QString, QObject*> byName;
    for (QObject* o : window->findChildren<QObject*>()) {
        const QString name = o->objectName().toLower();
        if (!name.isEmpty() && !byName.contains(name))
            byName.insert(name, o);
    }
    return byName;
}

// Going through the properties serves the different widget classes without a cast for each. An
// object with neither property is left unchanged.
void setCaption(QObject* o, const QString& text) {
    // Labels and buttons have "text", group boxes "title".
    if (o->metaObject()->indexOfProperty("text") >= 0)
        o->setProperty("text", text);
    else if (o->metaObject()->indexOfProperty("title") >= 0)
        o->setProperty("title", text);
}

// The property branch is for objects that are not widgets but do have a tool tip, such as a
// QAction.
void setHint(QObject* o, const QString& text) {
    if (auto* w = qobject_cast<QWidget*>(o))
        w->setToolTip(text);
    else if (o->metaObject()->indexOfProperty("toolTip") >= 0)
        o->setProperty("toolTip", text);
}

bool endsWithNoCase(const QString& s, const QString& suffix) {
    return s.endsWith(suffix, Qt::CaseInsensitive);
}

} // namespace

// Each key passes through the same steps: find its text, record it, then deliver it to the extra
// targets and to the control its name points to. A name without a matching child is skipped
// silently, so one section may hold keys for controls that a window does not have.
void applyLanguage(QWidget* window, const LanguageFile& file, const QString& section,
                   QHash<QString, QString>& texts, const LanguageFallbacks& fallbacks) {
    std::vector<Key> keys = sectionKeys(section);
    // Compared in lower case, so a fallback key that differs from a listed one only in case is not
    // read a second time.
    QSet<QString> known;
    for (const Key& k : keys)
        known.insert(k.name.toLower());
    // Keys that only the caller knows, in a stable order.
    QStringList extra;
    for (auto it = fallbacks.cbegin(); it != fallbacks.cend(); ++it)
        if (!known.contains(it.key().toLower()))
            extra << it.key();
    // QHash iterates in no fixed order; sorting makes the extra keys run in the same sequence each
    // time. They come after the listed keys.
    std::sort(extra.begin(), extra.end());
    for (const QString& name : extra)
        keys.push_back({name});

    const QHash<QString, QObject*> children =
        window ? namedChildren(window) : QHash<QString, QObject*>{};
    // Kept apart from texts, which may still hold entries from an earlier pass, so that
    // fallbackFrom sees only what this pass has read.
    QHash<QString, QString> read; // lower-case key -> text of this pass
    for (const Key& k : keys) {
        QString text;
        if (file.value(section, k.name)) {
            text = k.breaks ? file.textWithBreaks(section, k.name) : file.text(section, k.name);
        } else if (!k.fallbackFrom.isEmpty()) {
            text = k.fallbackPrefix + read.value(k.fallbackFrom.toLower());
        } else {
            // The lookup needs the exact spelling. A key found neither in the file nor here gives
            // an empty text, and that is delivered like any other and empties the control's
            // caption. A control that must keep words needs one of the two sources.
            text = fallbacks.value(k.name);
            // Fallbacks get the same treatment as file texts: "Exists'#13'Replace?" becomes two
            // parts with a carriage return between them.
            if (k.breaks)
                text.replace(QLatin1String("'#13'"), QLatin1String("\r"), Qt::CaseInsensitive);
        }
        read.insert(k.name.toLower(), text);
        // Recorded before the window is considered, so callers without a window get the full
        // table. An entry of an earlier pass under the same key is replaced; keys outside this
        // pass stay.
        texts.insert(k.name, text);
        if (!k.alsoText.isEmpty())
            texts.insert(k.alsoText, text);
        if (!window)
            continue;
        if (k.alsoTitle)
            window->setWindowTitle(text);
        if (!k.alsoCaption.isEmpty())
            if (QObject* o = children.value(k.alsoCaption.toLower()))
                setCaption(o, text);
        if (!k.alsoHint.isEmpty())
            if (QObject* o = children.value(k.alsoHint.toLower()))
                setHint(o, text);
        // Stands after the extra targets on purpose: the flag holds back only the generic delivery
        // by name.
        if (k.textOnly)
            continue;
        // The bare "Caption" has no dot and so would not match the next test. There,
        // "dxButton5.Caption" loses its 8 last characters and ".Hint" its 5, both leading to the
        // child "dxbutton5". A key such as "Lang_HighResolution_Hint" ends in "_Hint" without the
        // dot and therefore stays a text only.
        if (k.name.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0) {
            window->setWindowTitle(text);
        } else if (endsWithNoCase(k.name, ".Caption")) {
            if (QObject* o = children.value(k.name.chopped(8).toLower()))
                setCaption(o, text);
        } else if (endsWithNoCase(k.name, ".Hint")) {
            if (QObject* o = children.value(k.name.chopped(5).toLower()))
                setHint(o, text);
        }
    }
}

} // namespace vd
