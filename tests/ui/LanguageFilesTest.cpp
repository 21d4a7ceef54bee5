/*
 * Checks the shipped .lng files against the program. Every message key must be present, non-empty,
 * decodable, below the value limit and free of placeholders it gets no argument for. Format texts
 * must render sample arguments. Window entries must resolve to a published text property of the
 * right kind and item count, and together must cover every built-in Chinese text. Choosing a
 * language at first start or from the language box must show its texts. The helpers walk a dotted
 * entry path through Window::ownedComponents and read properties through Qt's meta-object system.
 * Data-driven tests get one row per shipped file from addLanguageFileRows.
 */
#include "ComboBox.h"
#include "LanguageCatalogue.h"
#include "LanguageFile.h"
#include "MessageFormat.h"
#include "MessageKeys.h"
#include "PageControl.h"
#include "ProfileFile.h"
#include "ShellFixture.h"
#include "Window.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <optional>

using namespace quillo;

namespace {

// Root of the source tree: language files are read from its language folder, and each file's Help
// guide is looked up relative to it.
const QString kSourceDir = QStringLiteral(QUILLO_SOURCE_DIR);

/// The language whose texts the windows have built in.
const QString kBuiltInLanguageFile = QStringLiteral("Chinese (Simplified).lng");

/// The format texts among them, with arguments like those the main window gives them and what
/// the text must show of them. Every other message is shown as it stands.
struct FormatText
{
    // Looked up in the [Messages] section of each file.
    const char* key;
    // Passed to formatMessage together with the file's text for the key.
    QList<MessageArgument> arguments;
    // Each string must appear somewhere in the formatted text; its order and position are not
    // checked.
    QStringList shown;
};
// A name with non-ASCII characters and a space shows whether arguments reach the text unchanged.
const QString kSourceName = QStringLiteral("/media/usb/假期 2024.avi");
// Each shown list is the printed form of its arguments, so a text passes by showing every argument
// in any order.
const FormatText kFormatTexts[] = {
    {"splittedintopcs", {kSourceName, std::uint32_t{4711}}, {kSourceName, "4711"}},
    {"InsertDisk", {std::uint32_t{815}}, {"815"}},
    {"filesmerged", {std::uint32_t{2093}}, {"2093"}},
    {"PieceGap", {kSourceName}, {kSourceName}},
    {"PiecesMissing", {kSourceName}, {kSourceName}},
    {"ChecksumMismatch", {kSourceName}, {kSourceName}},
    {"SplitStopped", {std::uint32_t{37}}, {"37"}},
    {"PiecesOnEarlierDisks", {std::uint32_t{12}}, {"12"}},
    {"splittedintopcs1", {kSourceName, std::uint32_t{1}}, {kSourceName, "1"}},
    {"filesmerged1", {std::uint32_t{1}}, {"1"}},
    {"SplitStopped1", {std::uint32_t{1}}, {"1"}},
    {"PiecesOnEarlierDisks1", {std::uint32_t{1}}, {"1"}},
    {"SplitPreview", {std::uint64_t{206}, QStringLiteral("1.39 MB")}, {"206", "1.39 MB"}},
    {"SplitPreview1", {std::uint64_t{1}, QStringLiteral("650 KB")}, {"1", "650 KB"}},
    {"SplitPreviewTooMany",
     {MessageArgument(std::uint64_t{2000000}), MessageArgument(std::uint32_t{1000000})},
     {"2000000", "1000000"}},
    {"PartsNotEqual", {std::uint64_t{6}}, {"6"}},
    {"InsertPieceDisk", {std::uint32_t{3}}, {"3"}},
    {"FillFixedDisk",
     {QStringLiteral("/home/user/"), QStringLiteral("38.1MB(s)")},
     {"/home/user/", "38.1MB(s)"}},
    {"TimeLeft", {QStringLiteral("12:34")}, {"12:34"}},
    {"ProgressTip",
     {QStringLiteral("1.5 GiB"), QStringLiteral("3.0 GiB"), QStringLiteral("81.2 MiB")},
     {"1.5 GiB", "3.0 GiB", "81.2 MiB"}},
    {"InvalidDataType", {QStringLiteral("CacheSize")}, {"CacheSize"}},
    {"GetDataFailed", {QStringLiteral("CacheSize")}, {"CacheSize"}},
    {"SetDataFailed", {QStringLiteral("SelLng")}, {"SelLng"}},
    {"FormatInvalid", {QStringLiteral("%d of %s")}, {"%d of %s"}},
    {"ReasonTooManyPieces", {std::uint32_t{1000000}}, {"1000000"}},
    {"ReasonTooManyParitySlices", {std::uint32_t{32768}}, {"32768"}},
    {"JoinedFile", {kSourceName}, {kSourceName}},
    {"ReadBackDiffers",
     {QStringLiteral("/media/usb/假期 2024.avi.3"), QStringLiteral("/media/usb")},
     {"/media/usb/假期 2024.avi.3", "/media/usb"}},
    {"IrregularPiece",
     {QStringLiteral("/media/usb/假期 2024.avi.3"), std::uint64_t{734003000},
      std::uint64_t{734003200}},
     {"/media/usb/假期 2024.avi.3", "734003000", "734003200"}},
    {"CheckNoChecksumFile", {kSourceName}, {kSourceName}},
    {"CheckPassed", {std::uint32_t{318}}, {"318"}},
    {"CheckMismatch", {kSourceName}, {kSourceName}},
    {"CheckRebuildable", {kSourceName}, {kSourceName}},
    {"CheckUnreadable", {kSourceName}, {kSourceName}},
    {"RebuildMissing", {kSourceName}, {kSourceName}},
    {"RebuildDamaged", {kSourceName}, {kSourceName}},
    {"PieceRebuilt", {kSourceName}, {kSourceName}},
    {"RebuildFailed", {QStringLiteral("a.bin.3: 无法重建")}, {"a.bin.3: 无法重建"}},
};

// A linear search with case-sensitive comparison, so a key counts as a format text only when it is
// spelled exactly as in kFormatTexts.
bool isFormatText(const char* key)
{
    return std::any_of(std::begin(kFormatTexts), std::end(kFormatTexts),
                       [key](const FormatText& format) { return qstrcmp(format.key, key) == 0; });
}

/// The window sections and the properties their entries may set, spelled as the translator
/// expects them.
const char* const kWindowSections[] = {"frmQuillo", "frmAbout"};
// QStringList::contains compares case-sensitively by default, so an entry spelled "caption" is
// rejected even though publishedProperty would find the property.
const QStringList kTextProperties = {"Caption", "Hint", "Items"};

/// The separator both windows split "Items" values with.
const QString kItemSeparator = QStringLiteral(",");

QStringList shippedLanguageFiles()
{
    // Only plain files ending in .lng directly inside the folder are listed, sorted by name, so
    // rows and file lists come in a stable order.
    return QDir(kSourceDir + "/language").entryList({"*.lng"}, QDir::Files, QDir::Name);
}

void addLanguageFileRows()
{
    // Each row is named after its file, so a failure names the language file it comes from.
    QTest::addColumn<QString>("fileName");
    for (const auto& name : shippedLanguageFiles())
        QTest::newRow(qPrintable(name)) << name;
}

/// A shipped language file, read and decoded as the program reads it.
LanguageFile shippedFile(const QString& name)
{
    // Read through LanguageFile, so these checks see the same decoded texts the program would
    // show.
    return LanguageFile::load(kSourceDir + "/language/" + name);
}

/// What is wrong with a text as a translation: empty, undecodable or cut at the value limit.
QString textProblem(const LanguageFile& file, const QString& section, const QString& key)
{
    // The raw bytes are checked before decoding: emptiness first, then the length limit, and only
    // then the decoded text.
    const auto raw = file.raw(section, key);
    if (raw.empty())
        return QStringLiteral("is empty");
    // The check uses >= because a value that fills the whole limit cannot be told apart from a
    // longer one that was cut there.
    if (raw.size() >= ProfileFile::kValueLimit)
        return QStringLiteral("reaches the %1-byte limit, where a longer text is cut")
            .arg(ProfileFile::kValueLimit);
    // A replacement character in the decoded text marks bytes the file's encoding could not
    // decode.
    if (file.read(section, key).contains(QChar::ReplacementCharacter))
        return QStringLiteral("does not decode in the file's encoding");
    // An empty result means no problem, and callers test for exactly that.
    return {};
}

bool hasChineseCharacters(const QString& text)
{
    // A single Han character anywhere is enough for the text to count as Chinese.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.script() == QChar::Script_Han; });
}

std::optional<QMetaProperty> publishedProperty(const QObject& object, const QString& name)
{
    // propertyCount includes properties inherited from base classes, so a property a base class
    // publishes is found too.
    const auto* meta = object.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        // The name is matched case-insensitively, the first match wins, and nullopt means the
        // object publishes no such property.
        if (QString::fromLatin1(meta->property(i).name()).compare(name, Qt::CaseInsensitive) == 0)
            return meta->property(i);
    }
    return std::nullopt;
}

/// A published text or list of texts; a list reads as its items.
QStringList readTexts(QObject& object, const QMetaProperty& property)
{
    const auto value = property.read(&object);
    // A string-list property such as Items becomes its items, and any other property becomes a
    // one-element list of its string form.
    return value.typeId() == QMetaType::QStringList ? value.toStringList()
                                                    : QStringList{value.toString()};
}

/// An edit box with a label of its own shows its caption on that label.
QObject& captionTarget(QObject& component)
{
    const auto label = publishedProperty(component, QStringLiteral("EditLabel"));
    // The label is used only when the component publishes EditLabel and it holds a non-null
    // object; otherwise the component keeps its own caption.
    auto* target = label ? label->read(&component).value<QObject*>() : nullptr;
    return target != nullptr ? *target : component;
}

QObject* componentNamed(const Window& window, const QString& name)
{
    // Only the window's directly owned components are searched, case-insensitively, and the first
    // match wins.
    for (auto* component : window.ownedComponents()) {
        if (component->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return component;
    }
    return nullptr;
}

Window* windowNamed(const QString& name)
{
    // Among all live windows, the first whose object name matches case-insensitively wins; nullptr
    // when none matches.
    for (auto* window : Window::windows()) {
        if (window->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return window;
    }
    return nullptr;
}

struct Target
{
    QObject* object = nullptr; // nullptr: the path names no component
    // The trimmed text after the last dot, in its original case.
    QString property;
};

/// The component and property a window entry addresses, the path walked as the translator walks
/// it: every name before the last dot is a component of the window named before it.
Target resolve(Window& window, const QString& path)
{
    // For example, "btnSplit.Caption" gives the names ["btnSplit"] and the property "Caption", and
    // a path without a dot addresses the window itself.
    auto names = path.split(u'.');
    const auto property = names.takeLast().trimmed();
    QObject* current = &window;
    for (const auto& name : names) {
        // A further name can be resolved only while the current object is itself a Window; any
        // other object ends the walk with a null target.
        auto* owner = qobject_cast<Window*>(current);
        current = owner != nullptr ? componentNamed(*owner, name.trimmed()) : nullptr;
        if (current == nullptr)
            return {nullptr, property};
    }
    // Only the exact spelling is redirected, which matches the check against kTextProperties made
    // later.
    if (property == u"Caption")
        current = &captionTarget(*current);
    return {current, property};
}

/// Items as the translator splits them.
QStringList splitItems(const QString& value)
{
    // For example, "a, b,,c," splits into "a", " b", "", "c", "" and trims to a, b, "", c, "", and
    // the trailing empty item is dropped below.
    auto items = value.split(kItemSeparator);
    for (auto& item : items)
        item = item.trimmed();
    // split always returns at least one element, so last() is safe; an empty value yields an empty
    // list, and only one trailing empty item is removed.
    if (items.last().isEmpty())
        items.removeLast();
    return items;
}

/// A tool button with an action shows the action's texts, and an action's hint is its caption
/// unless one is set: these follow another entry.
bool followsAnotherEntry(QObject& component, const QString& property)
{
    // Any property of a tool button with a default action follows that action, so none of its
    // texts needs an entry of its own.
    if (auto* button = qobject_cast<QToolButton*>(&component))
        return button->defaultAction() != nullptr;
    return property == u"Hint" && qobject_cast<QAction*>(&component) != nullptr;
}

} // namespace

/** Keeps the language files that ship with the program in step with its windows and messages. */
class LanguageFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void shipsTheEnglishAndTheBuiltInLanguage()
    {
        const auto files = shippedLanguageFiles();
        // The file list is joined into the failure message so a missing file shows what was found
        // instead.
        QVERIFY2(files.contains("English.lng"), qPrintable(files.join(", ")));
        QVERIFY2(files.contains(kBuiltInLanguageFile), qPrintable(files.join(", ")));
    }

    void aFirstStartPicksTheShippedFileOfTheDesktopsLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("picked");
        QTest::newRow("en_US") << "en_US"
                               << "English.lng";
        QTest::newRow("en_GB") << "en_GB"
                               << "English.lng";
        // Both Chinese locales, traditional included, are expected to pick the built-in language's
        // file.
        QTest::newRow("zh_CN") << "zh_CN" << kBuiltInLanguageFile;
        QTest::newRow("zh_TW") << "zh_TW" << kBuiltInLanguageFile;
        // A locale with no shipped file falls back to English.
        QTest::newRow("de_DE: none matches") << "de_DE"
                                             << "English.lng";
    }

    void aFirstStartPicksTheShippedFileOfTheDesktopsLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, picked);
        QSettings fresh(QString(), QSettings::IniFormat); // nothing stored
        auto& catalogue = LanguageCatalogue::instance();
        // The locale's uiLanguages stand in for the desktop's preferred languages, in order; with
        // no SelLng stored, the pick follows them.
        catalogue.startUp(kSourceDir, kSourceDir + "/language", fresh,
                          QLocale(locale).uiLanguages());
        QCOMPARE(catalogue.selectedLanguage(), picked);
    }

    void dialogButtonsSpeakTheSelectedLanguage()
    {
        // The check relies on Qt's own Chinese translation file, so without it the test is skipped
        // instead of failing.
        if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                               "/qtbase_zh_CN.qm"))
            QSKIP("Qt's own translations are not installed (Debian: qt6-translations-l10n)");
        test::ShellFixture f;
        for (const auto& name : shippedLanguageFiles())
            f.installShippedLanguage(name);
        // A stored selection makes start-up apply the built-in language, which must also switch
        // Qt's own dialog texts.
        f.storeSetting("SelLng", kBuiltInLanguageFile);
        f.start();
        // QPlatformTheme is the context in which Qt translates its standard dialog button texts.
        const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
        QCOMPARE(cancel(), u"取消"_qs);

        // The catalogue's index is used as the box index; selectingTheLanguageShowsItsTabTexts
        // checks that the two orders agree.
        const auto english = LanguageCatalogue::instance().languageFiles().indexOf("English.lng");
        auto* languages = f.find<ComboBox>("cbLanguage");
        languages->setCurrentIndex(english);
        // After setting the index the test emits activated itself, as a user's pick would, so the
        // language change runs.
        emit languages->activated(english);
        QCOMPARE(cancel(), QStringLiteral("Cancel"));
    }

    void namesItsLanguageAndAnExistingGuide_data() { addLanguageFileRows(); }

    void namesItsLanguageAndAnExistingGuide()
    {
        QFETCH(QString, fileName);
        const auto file = shippedFile(fileName);
        // textProblem runs a second time only to word the failure message.
        QVERIFY2(textProblem(file, "Info", "Language").isEmpty(),
                 qPrintable("[Info] Language " + textProblem(file, "Info", "Language")));
        // Missing Help is reported on its own, before the path checks, which would otherwise pass
        // an empty path to isFile.
        const auto help = file.read("FileLocate", "Help");
        QVERIFY2(!help.isEmpty(), "no [FileLocate] Help");
        // The program opens only documents inside its own folder.
        QVERIFY2(QDir::isRelativePath(help) && !help.contains(u'\\') &&
                     !help.split(u'/').contains(".."),
                 qPrintable(help));
        // The guide must exist as a file relative to the source root, the folder the relative path
        // is checked against.
        QVERIFY2(QFileInfo(kSourceDir + u'/' + help).isFile(), qPrintable(help + " is missing"));
    }

    void holdsEveryMessage_data() { addLanguageFileRows(); }

    void holdsEveryMessage()
    {
        QFETCH(QString, fileName);
        const auto file = shippedFile(fileName);
        // Only %s, %d and %u count as placeholders here.
        const QRegularExpression placeholder(QStringLiteral("%[sdu]"));
        QStringList problems;
        for (const char* key : msg::kAll) {
            // The key is looked up case-insensitively; a missing key is reported once, and its
            // other checks are skipped.
            if (!file.keys("Messages").contains(key, Qt::CaseInsensitive)) {
                problems << QStringLiteral("%1 is missing").arg(key);
                continue;
            }
            if (const auto problem = textProblem(file, "Messages", key); !problem.isEmpty())
                problems << QStringLiteral("%1 %2").arg(key, problem);
            // A placeholder in a text shown as it stands would show as such.
            if (!isFormatText(key) && file.read("Messages", key).contains(placeholder))
                problems << QStringLiteral("%1 holds a placeholder but gets no argument").arg(key);
        }
        // A file name follows these texts directly, and the disk prompt follows the first: a
        // Western text must end in a blank (kept in quotes) to stay apart from it.
        for (const char* key : {"NoFreeSpace", "OverWrite"}) {
            const auto text = file.read("Messages", key);
            // A last character below 0x80 marks a Western text. For example, "Overwrite?" is
            // flagged while "Overwrite? " passes, and a text ending in a CJK character is never
            // flagged.
            if (!text.isEmpty() && text.back().unicode() < 0x80 && text.back() != u' ')
                problems << QStringLiteral("%1 runs into the text after it").arg(key);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void formatTextsShowTheirArguments_data() { addLanguageFileRows(); }

    void formatTextsShowTheirArguments()
    {
        QFETCH(QString, fileName);
        const auto file = shippedFile(fileName);
        QStringList problems;
        for (const auto& [key, arguments, shown] : kFormatTexts) {
            const auto format = file.read("Messages", key);
            try {
                // FormatError means the file's text does not fit the argument list; that is
                // reported once per key instead of per argument.
                const auto text = formatMessage(format, arguments);
                for (const auto& argument : shown) {
                    // A successfully formatted text is still reported for each expected argument
                    // it leaves out.
                    if (!text.contains(argument))
                        problems << QStringLiteral("%1: \"%2\" does not show %3")
                                        .arg(key, text, argument);
                }
            } catch (const FormatError&) {
                problems
                    << QStringLiteral("%1: \"%2\" does not fit its arguments").arg(key, format);
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void windowEntriesSetPublishedTextsAndCoverTheBuiltInOnes_data() { addLanguageFileRows(); }

    void windowEntriesSetPublishedTextsAndCoverTheBuiltInOnes()
    {
        QFETCH(QString, fileName);
        const auto file = shippedFile(fileName);
        // No language is selected, so every text is still the built-in one.
        test::ShellFixture f;
        f.start();
        QStringList problems;
        // Every (object, property) pair the file's entries set, used by the coverage pass below.
        QSet<QPair<QObject*, QString>> addressed;
        for (const QString section : kWindowSections) {
            auto* window = windowNamed(section);
            QVERIFY2(window != nullptr, qPrintable(section));
            const auto keys = file.keys(section);
            // An empty section is reported, but the remaining checks still run.
            if (keys.isEmpty())
                problems << QStringLiteral("[%1] has no entries").arg(section);
            for (const auto& key : keys) {
                const auto where = QStringLiteral("[%1] %2").arg(section, key);
                // The Caption property may resolve to an edit box's label instead of the component
                // named in the path.
                const auto target = resolve(*window, key);
                if (target.object == nullptr) {
                    problems << where + " names no component of the window";
                    continue;
                }
                // The translator sets only these, spelled exactly so.
                const auto property = publishedProperty(*target.object, target.property);
                // publishedProperty matches case-insensitively, so the exact spelling is enforced
                // through kTextProperties.
                if (!kTextProperties.contains(target.property) || !property) {
                    problems << where + " names no text the component publishes";
                    continue;
                }
                // Items must be a string list and Caption or Hint a single string; any other type
                // is reported as the wrong kind.
                const auto wanted =
                    target.property == u"Items" ? QMetaType::QStringList : QMetaType::QString;
                if (property->metaType().id() != wanted) {
                    problems << where + " names a property of another kind";
                    continue;
                }
                // The pair is recorded before the text is checked, so a bad text counts as
                // coverage and is not also reported as missing.
                addressed.insert({target.object, target.property});
                if (const auto problem = textProblem(file, section, key); !problem.isEmpty()) {
                    problems << where + u' ' + problem;
                    continue;
                }
                // No language has been applied yet, so these are the texts the window has built
                // in.
                const auto builtIn = readTexts(*target.object, *property);
                const auto value = file.read(section, key);
                const auto texts =
                    target.property == u"Items" ? splitItems(value) : QStringList{value};
                // Fewer items would take choices away; more would repeat the last one.
                if (texts.size() != builtIn.size())
                    problems << where + QStringLiteral(" has %1 items instead of %2")
                                            .arg(texts.size())
                                            .arg(builtIn.size());
                else if (fileName == kBuiltInLanguageFile && section == u"frmQuillo" &&
                         texts != builtIn)
                    problems << where + " differs from the built-in " + builtIn.join(u',');
            }
        }
        // Every built-in Chinese text of either window needs an entry in every file.
        for (const QString section : kWindowSections) {
            auto* window = windowNamed(section);
            auto components = window->ownedComponents();
            // The window itself is added so its own Caption and Hint are covered like those of its
            // components.
            components.prepend(window);
            for (auto* component : components) {
                for (const auto& name : kTextProperties) {
                    if (followsAnotherEntry(*component, name))
                        continue;
                    // The caption is looked up on the same label that resolve picks, so the pairs
                    // match those recorded in addressed.
                    auto& target = name == u"Caption" ? captionTarget(*component) : *component;
                    const auto property = publishedProperty(target, name);
                    // Only texts holding a Han character need an entry; properties a component
                    // does not publish are skipped.
                    if (property && hasChineseCharacters(readTexts(target, *property).join("")) &&
                        !addressed.contains({&target, name}))
                        problems << QStringLiteral("[%1] %2.%3 is missing")
                                        .arg(section, component->objectName(), name);
                }
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void selectingTheLanguageShowsItsTabTexts_data() { addLanguageFileRows(); }

    void selectingTheLanguageShowsItsTabTexts()
    {
        QFETCH(QString, fileName);
        const auto file = shippedFile(fileName);
        test::ShellFixture f;
        for (const auto& name : shippedLanguageFiles())
            f.installShippedLanguage(name);
        // An empty stored selection starts the program with built-in texts, so the tabs read as
        // built in before the switch.
        f.storeSetting("SelLng", QString()); // chosen before: none, so the built-in texts show
        f.start();
        auto* pages = f.find<PageControl>("pgcQuillo");
        QStringList builtIn;
        for (int i = 0; i < pages->count(); ++i)
            builtIn << pages->tabText(i);

        // The file's position in the catalogue is taken as its index in the language box.
        const auto position = LanguageCatalogue::instance().languageFiles().indexOf(fileName);
        QVERIFY(position >= 0);
        auto* languages = f.find<ComboBox>("cbLanguage");
        // The box must show each file's [Info] Language name at that same position.
        QCOMPARE(languages->itemText(position), file.read("Info", "Language"));
        languages->setCurrentIndex(position);
        emit languages->activated(position);

        for (int i = 0; i < pages->count(); ++i) {
            // Each page's tab text comes from the main-window entry named after the page's object
            // name plus ".Caption".
            const auto caption =
                file.read("frmQuillo", pages->widget(i)->objectName() + ".Caption");
            QVERIFY2(!caption.isEmpty(), qPrintable(pages->widget(i)->objectName()));
            QCOMPARE(pages->tabText(i), caption);
            // The built-in language's file, whatever its encoding, reads as the built-in texts.
            if (fileName == kBuiltInLanguageFile)
                QCOMPARE(caption, builtIn.at(i));
        }
    }
};

QTEST_MAIN(LanguageFilesTest)
#include "LanguageFilesTest.moc"
