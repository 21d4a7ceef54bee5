/*
 * Qt Test suite for InterLang, which reads a .lng file from the LanguageCatalogue's language
 * folder and applies its sections to windows found by object name. It covers captions, hints and
 * item lists of controls, a font section, messages and file locations. Before each test, init()
 * makes a fresh application folder and starts the catalogue on it, and withFile() writes
 * language/test.lng and hands back a new component set to that file. TestWindow supplies one
 * control of each kind with known texts, selections and one own font, so each test can see what
 * translate() changed and what it left.
 */
#include "InterLang.h"

#include "Action.h"
#include "ComboBox.h"
#include "GroupBox.h"
#include "Label.h"
#include "LabeledEdit.h"
#include "LanguageCatalogue.h"
#include "ListBox.h"
#include "PushButton.h"
#include "RadioGroup.h"
#include "TempFolder.h"
#include "Window.h"

#include <QDir>
#include <QSettings>
#include <QtTest>
#include <memory>

using namespace quillo;

namespace {

/** A small window with one control of each kind that takes texts, some nested in a group box. */
struct TestWindow
{
    // Selections start at item 2, item 1 and row 1, so the item tests can see whether translation
    // keeps, clamps or clears them. The link gets its own 13-point serif font for the font reset
    // test.
    TestWindow()
    {
        window.setObjectName("frmTest");
        window.setWindowTitle("Built-in");
        group = new GroupBox(&window);
        group->setObjectName("gbOptions");
        method = new RadioGroup(group);
        method->setObjectName("rgMethod");
        method->setItems({"a", "b", "c"});
        method->setItemIndex(2);
        language = new ComboBox(group);
        language->setObjectName("cbLanguage");
        language->setItems({"x", "y"});
        language->setItemIndex(1);
        pieces = new ListBox(group);
        pieces->setObjectName("lbPieces");
        pieces->setItems({"p1", "p2"});
        pieces->setCurrentRow(1);
        file = new LabeledEdit(&window);
        file->setObjectName("ledFile");
        go = new PushButton(group);
        go->setObjectName("btnGo");
        go->setText("Go");
        link = new Label(&window);
        link->setObjectName("lblLink");
        QFont own("DejaVu Serif", 13);
        link->setFont(own);
        help = new Action(&window);
        help->setObjectName("actHelp");
    }

    Window window;
    GroupBox* group;
    RadioGroup* method;
    ComboBox* language;
    ListBox* pieces;
    LabeledEdit* file;
    PushButton* go;
    Label* link;
    Action* help;
};

} // namespace

class InterLangTest : public QObject
{
    Q_OBJECT

private:
    static QString q(const std::string& path) { return QString::fromStdString(path); }

    // Writes language/test.lng and points a fresh component at it.
    std::unique_ptr<InterLang> withFile(const std::string& content)
    {
        test::writeFile(*m_app / "language/test.lng", content);
        auto component = std::make_unique<InterLang>();
        component->setLngFile("test.lng");
        return component;
    }

    std::unique_ptr<test::TempFolder> m_app;

private slots:
    // Runs before each test. The language folder must exist before the catalogue is started on it,
    // with settings kept in the temporary folder.
    void init()
    {
        m_app = std::make_unique<test::TempFolder>();
        QDir().mkpath(q(*m_app / "language"));
        QSettings settings(q(*m_app / "settings.ini"), QSettings::IniFormat);
        LanguageCatalogue::instance().startUp(q(m_app->path()), q(*m_app / "language"), settings);
    }

    // Destroys the temporary folder object after each test, so the next init starts a fresh one.
    void cleanup() { m_app.reset(); }

    void translatesCaptionsHintsAndTheEditsLabel()
    {
        TestWindow test;
        Window other;
        other.setObjectName("frmOther");
        // Keys name a control and a property, or only the property for the window itself. Blanks
        // around the names and the dot are allowed, Hint sets the tool tip, an edit's Caption sets
        // its label, and Text is never applied. The frmOther section reaches a second window that
        // is not part of TestWindow.
        auto component = withFile("[frmTest]\n"
                                  "Caption=Test window\n"
                                  "btnGo.Caption=Start\n"
                                  "btnGo.Hint=Starts the work\n"
                                  "ledFile.Caption=&File:\n"
                                  "ledFile.Hint=The file to split\n"
                                  "ledFile.Text=never a text\n"
                                  " actHelp . Caption =Help\n"
                                  "[frmOther]\n"
                                  "Caption=Other\n");
        component->translate();
        QCOMPARE(test.window.windowTitle(), QStringLiteral("Test window"));
        QCOMPARE(test.go->text(), QStringLiteral("Start"));
        QCOMPARE(test.go->toolTip(), QStringLiteral("Starts the work"));
        QCOMPARE(test.file->editLabel()->text(), QStringLiteral("&File:"));
        QCOMPARE(test.file->toolTip(), QStringLiteral("The file to split"));
        QCOMPARE(test.file->text(), QString());
        QCOMPARE(test.help->text(), QStringLiteral("Help"));
        QCOMPARE(other.windowTitle(), QStringLiteral("Other"));
    }

    void itemsKeepTheSelectionWhereTheKindKeepsOne()
    {
        TestWindow test;
        // 'x, y,,z,' gives x, y with its blank trimmed, an empty item and z; the trailing empty
        // item is dropped. The radio group and combo box keep their selection, while the list box
        // loses its.
        withFile("[frmTest]\n"
                 "rgMethod.Items=x, y,,z,\n"
                 "cbLanguage.Items=one,two,three\n"
                 "lbPieces.Items=q1,q2,q3\n")
            ->translate();
        QCOMPARE(test.method->items(), QStringList({"x", "y", "", "z"}));
        QCOMPARE(test.method->itemIndex(), 2);
        QCOMPARE(test.language->items(), QStringList({"one", "two", "three"}));
        QCOMPARE(test.language->currentIndex(), 1);
        QCOMPARE(test.pieces->items(), QStringList({"q1", "q2", "q3"}));
        QCOMPARE(test.pieces->currentRow(), -1);
    }

    void selectionPastTheNewItems()
    {
        TestWindow test;
        // Both selections point past the new lists: the radio group's 2 drops to its last item, 1,
        // and the combo box's 1 becomes -1.
        withFile("[frmTest]\nrgMethod.Items=only,two\ncbLanguage.Items=single\n")->translate();
        QCOMPARE(test.method->itemIndex(), 1);       // a radio group selects its last item
        QCOMPARE(test.language->currentIndex(), -1); // a drop-down list selects nothing
    }

    void skipsWhatItCannotApplyAndGoesOn()
    {
        TestWindow test;
        // Lines that name an unknown control, spell the property in small letters, name a property
        // that is not translated or that the kind lacks, go through a group box, or give an empty
        // value change nothing. BTNGO shows that the control name matches in any letter case, and
        // the last line shows that reading goes on past the others.
        withFile("[frmTest]\n"
                 "nosuch.Caption=lost\n"
                 "btnGo.caption=small letters\n"
                 "btnGo.Text=not a translated property\n"
                 "gbOptions.btnGo.Caption=through a control\n"
                 "btnGo.Caption=\n"
                 "lblLink.Hint=\"\"\n"
                 "BTNGO.Hint=capitals find it\n"
                 "cbLanguage.Caption=no such property\n"
                 "actHelp.Items=not a list\n"
                 "lblLink.Caption=after them all\n")
            ->translate();
        QCOMPARE(test.go->text(), QStringLiteral("Go"));
        QCOMPARE(test.go->toolTip(), QStringLiteral("capitals find it"));
        QCOMPARE(test.link->text(), QStringLiteral("after them all"));
        QCOMPARE(test.link->toolTip(), QString());
        QCOMPARE(test.help->text(), QString());
    }

    void translateHandlerSeesAndChangesTheValue()
    {
        TestWindow test;
        auto component =
            withFile("[frmTest]\nbtnGo.Caption=Start\nnosuch.Hint=x\nrgMethod.Items=1,2\n");
        QStringList seen;
        // The handler runs once for each entry that reaches a control, with the current value and
        // the one to be set, which it may change. nosuch.Hint reaches no control and is not
        // reported, and Items reports an empty current value.
        component->setOnTranslate([&](InterLang& sender, QObject* target, const QString& property,
                                      const QString& oldValue, QString& newValue) {
            QCOMPARE(&sender, component.get());
            seen << target->objectName() + "." + property + ":" + oldValue + ">" + newValue;
            if (target == test.go)
                newValue = "From the handler";
        });
        component->translate();
        QCOMPARE(seen, QStringList({"btnGo.Caption:Go>Start", "rgMethod.Items:>1,2"}));
        QCOMPARE(test.go->text(), QStringLiteral("From the handler"));
    }

    void withoutAFileOnlyTheNotificationsHappen()
    {
        TestWindow test;
        // A component with no file set still fires the before and after notifications but no
        // per-entry handler. It leaves the window as it was, returns a message's key in place of
        // its text, and finds no file location.
        InterLang component;
        QStringList events;
        component.setOnBeforeTranslation([&](InterLang&) { events << "before"; });
        component.setOnAfterTranslation([&](InterLang&) { events << "after"; });
        component.setOnTranslate([&](InterLang&, QObject*, const QString&, const QString&,
                                     QString&) { events << "entry"; });
        component.translate();
        QCOMPARE(events, QStringList({"before", "after"}));
        QCOMPARE(test.window.windowTitle(), QStringLiteral("Built-in"));
        QCOMPARE(component.getMessage("SplitCompleted"), QStringLiteral("SplitCompleted"));
        QCOMPARE(component.getFileLocate("Help"), QString());
    }

    void messagesAndFileLocations()
    {
        auto component =
            withFile("[Messages]\nSplitCompleted=Done\nEmpty=\n[FileLocate]\nHelp=doc/en.html\n");
        // A message with an empty value gives an empty string, while an absent one gives back its
        // key.
        QCOMPARE(component->getMessage("SplitCompleted"), QStringLiteral("Done"));
        QCOMPARE(component->getMessage("Empty"), QString());
        QCOMPARE(component->getMessage("MergeCompleted"), QStringLiteral("MergeCompleted"));
        QCOMPARE(component->getFileLocate("Help"), QStringLiteral("doc/en.html"));
        // Pointing at a name with no written file behind it drops the loaded messages, and keys
        // come back.
        component->setLngFile("../test.lng");
        QCOMPARE(component->getMessage("SplitCompleted"), QStringLiteral("SplitCompleted"));
    }

    void theFileIsReadOnceUntilTheLanguageIsSetAgain()
    {
        TestWindow test;
        auto component = withFile("[Messages]\nSplitCompleted=Done\n[FileLocate]\nHelp=a.html\n"
                                  "[frmTest]\nCaption=First\n");
        QCOMPARE(component->getMessage("SplitCompleted"), QStringLiteral("Done"));
        // Rewriting the file does not change what the component has already read, for messages,
        // file locations or captions.
        test::writeFile(*m_app / "language/test.lng",
                        "[Messages]\nSplitCompleted=Again\n[FileLocate]\nHelp=b.html\n"
                        "[frmTest]\nCaption=Second\n");
        QCOMPARE(component->getMessage("SplitCompleted"), QStringLiteral("Done"));
        QCOMPARE(component->getFileLocate("Help"), QStringLiteral("a.html"));
        component->translate();
        QCOMPARE(test.window.windowTitle(), QStringLiteral("First"));

        // Selecting the same file again reads it anew.
        component->setLngFile("test.lng");
        QCOMPARE(component->getMessage("SplitCompleted"), QStringLiteral("Again"));
        QCOMPARE(component->getFileLocate("Help"), QStringLiteral("b.html"));
        component->translate();
        QCOMPARE(test.window.windowTitle(), QStringLiteral("Second"));

        // So does a catalogue started on another folder.
        const test::TempFolder other;
        QDir().mkpath(q(other / "language"));
        test::writeFile(other / "language/test.lng", "[Messages]\nSplitCompleted=Elsewhere\n");
        QSettings settings(q(other / "settings.ini"), QSettings::IniFormat);
        // The component follows the catalogue's current language folder, so the file written in
        // the other folder is the one read.
        LanguageCatalogue::instance().startUp(q(other.path()), q(other / "language"), settings);
        QCOMPARE(component->getMessage("SplitCompleted"), QStringLiteral("Elsewhere"));
    }

    void fontResetLeavesControlsWithTheirOwnFont_data()
    {
        // pointSize -1 marks rows where ResetFont is not a number, so the window's font keeps its
        // size. ResetFont and FontSize accept hexadecimal, such as 0x0A for 10.
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("pointSize");
        QTest::newRow("on, hexadecimal size")
            << "ResetFont=1\nFontName=DejaVu Sans\nFontSize=0x0A\n"
            << 10;
        QTest::newRow("0x1 is on") << "ResetFont=0x1\nFontSize=12\n" << 12;
        QTest::newRow("true is no number") << "ResetFont=true\nFontSize=12\n" << -1;
        QTest::newRow("letters after the size") << "ResetFont=1\nFontSize=12pt\n" << 8;
    }

    void fontResetLeavesControlsWithTheirOwnFont()
    {
        QFETCH(QString, font);
        QFETCH(int, pointSize);
        TestWindow test;
        const auto before = test.window.font().pointSize();
        withFile("[Font]\n" + font.toStdString())->translate();
        // A reset sets the size on the window and on the button, which has no font set of its own,
        // while the link keeps the 13-point serif it set itself.
        QCOMPARE(test.window.font().pointSize(), pointSize < 0 ? before : pointSize);
        if (pointSize > 0)
            QCOMPARE(test.go->font().pointSize(), pointSize);
        QCOMPARE(test.link->font().pointSize(), 13);
        QCOMPARE(test.link->font().family(), QStringLiteral("DejaVu Serif"));
    }

    void decodesAGb2312File()
    {
        TestWindow test;
        // "分割" and "合并" in GB2312.
        withFile("[Font]\r\nCharSet=134\r\n[frmTest]\r\nCaption=\xB7\xD6\xB8\xEE\r\n"
                 "rgMethod.Items=\xB7\xD6\xB8\xEE,\xBA\xCF\xB2\xA2\r\n")
            ->translate();
        QCOMPARE(test.window.windowTitle(), u"分割"_qs);
        QCOMPARE(test.method->items(), QStringList({u"分割"_qs, u"合并"_qs}));
    }

    void separatorRules_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("items");
        // A separator that is empty, blank or only control characters is stored as ','. With ','
        // the value 'a;b , c' splits into 'a;b' and 'c', blanks trimmed. ' ; ' is kept as given
        // and finds no whole match in that value, leaving one item.
        QTest::newRow("empty") << ""
                               << "," << QStringList({"a;b", "c"});
        QTest::newRow("one blank") << " "
                                   << "," << QStringList({"a;b", "c"});
        QTest::newRow("control characters") << "\t\r"
                                            << "," << QStringList({"a;b", "c"});
        QTest::newRow("semicolon with blanks") << " ; "
                                               << " ; " << QStringList({"a;b , c"});
    }

    void separatorRules()
    {
        QFETCH(QString, separator);
        QFETCH(QString, stored);
        QFETCH(QStringList, items);
        TestWindow test;
        auto component = withFile("[frmTest]\nrgMethod.Items=a;b , c\n");
        component->setSeparator(separator);
        QCOMPARE(component->separator(), stored);
        component->translate();
        QCOMPARE(test.method->items(), items);
    }

    // A separator of several characters splits only where all of them stand together.
    void wholeSeparatorSplitsItems_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("items");
        // In the second row, ';' inside 'a;1' and the blank inside 'b c' stay part of their items;
        // 'a ;b; c' holds no whole ' ; ' and stays one item.
        QTest::newRow("three items") << "a ; b ; c" << QStringList({"a", "b", "c"});
        QTest::newRow("its characters alone inside items")
            << "a;1 ; b c ; c" << QStringList({"a;1", "b c", "c"});
        QTest::newRow("only parts of it") << "a ;b; c" << QStringList({"a ;b; c"});
    }

    void wholeSeparatorSplitsItems()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, items);
        TestWindow test;
        auto component = withFile("[frmTest]\nrgMethod.Items=" + value.toStdString() + "\n");
        component->setSeparator(" ; ");
        component->translate();
        QCOMPARE(test.method->items(), items);
    }
};

QTEST_MAIN(InterLangTest)
#include "InterLangTest.moc"
