/*
 * Tests the program's widget kinds through Qt's meta-object system as a translator would use them:
 * which text properties each kind publishes, and how Items and ItemIndex behave when a translated
 * list replaces the old one. Further tests follow a LabeledEdit's separate label, the global list
 * of Window objects and a window's named components. The rest check how AccessibleNames chooses
 * and cleans a control's accessible name. The helpers build components by kind name and copy what
 * a translation does to a list.
 */
#include "AccessibleNames.h"
#include "Action.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "Edit.h"
#include "GroupBox.h"
#include "Label.h"
#include "LabeledEdit.h"
#include "ListBox.h"
#include "PageControl.h"
#include "Picture.h"
#include "PictureButton.h"
#include "ProgressBar.h"
#include "PushButton.h"
#include "RadioGroup.h"
#include "SpinEdit.h"
#include "StaticText.h"
#include "TabSheet.h"
#include "ToolBar.h"
#include "ToolButton.h"
#include "TrackBar.h"
#include "Window.h"

#include <QMetaProperty>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <map>
#include <memory>

using namespace quillo;

namespace {

// Each instantiation gives a plain function pointer, so a single map can hold a factory for every
// kind.
template <class Kind>
QObject* make()
{
    return new Kind;
}

// Maps the kind names used by the data rows to their constructors; an unknown name gives a null
// pointer, which the calling tests catch with QVERIFY.
std::unique_ptr<QObject> makeKind(const QString& kind)
{
    // Static, so the table is built once and shared by every data row.
    static const std::map<QString, QObject* (*)()> factories = {
        {"Window", make<Window>},
        {"Label", make<Label>},
        {"StaticText", make<StaticText>},
        {"CheckBox", make<CheckBox>},
        {"PushButton", make<PushButton>},
        {"PictureButton", make<PictureButton>},
        {"GroupBox", make<GroupBox>},
        {"TabSheet", make<TabSheet>},
        {"PageControl", make<PageControl>},
        {"ToolBar", make<ToolBar>},
        {"ToolButton", make<ToolButton>},
        {"Action", make<Action>},
        {"RadioGroup", make<RadioGroup>},
        {"ComboBox", make<ComboBox>},
        {"ListBox", make<ListBox>},
        {"LabeledEdit", make<LabeledEdit>},
        {"Edit", make<Edit>},
        {"ProgressBar", make<ProgressBar>},
        {"TrackBar", make<TrackBar>},
        {"Picture", make<Picture>},
        {"SpinEdit", make<SpinEdit>},
    };
    const auto found = factories.find(kind);
    return found == factories.end() ? nullptr : std::unique_ptr<QObject>(found->second());
}

/// Every property of the whole class chain whose name matches without regard to case.
QList<QMetaProperty> propertiesNamed(const QObject& object, const char* name)
{
    QList<QMetaProperty> found;
    // metaObject() is the most derived class's, and its propertyCount includes the inherited
    // properties, so QObject and QWidget properties are searched as well.
    const QMetaObject* meta = object.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        // Matching without regard to case means a second spelling such as "caption" beside
        // "Caption" shows up as an extra match and fails the size check in the caller.
        if (QString::fromLatin1(meta->property(i).name()).compare(name, Qt::CaseInsensitive) == 0)
            found.append(meta->property(i));
    }
    return found;
}

QObject* editLabelOf(const QObject& edit)
{
    // Reads the property as a plain QObject pointer; an object with no EditLabel property gives an
    // invalid variant and so a null pointer.
    return qvariant_cast<QObject*>(edit.property("EditLabel"));
}

int checkedButtons(const RadioGroup& group)
{
    // For a group that stays exclusive this is always 0 or 1, which the tests compare against the
    // selected index.
    int checked = 0;
    for (const QRadioButton* button : group.findChildren<QRadioButton*>())
        checked += button->isChecked() ? 1 : 0;
    return checked;
}

/// What a translation does to a list: remember the index, set the items, write the index back.
void translateItems(QObject& component, const QStringList& items)
{
    // A kind without ItemIndex, such as ListBox, gives an invalid variant, and its index is then
    // not written back.
    const QVariant index = component.property("ItemIndex");
    QVERIFY(component.setProperty("Items", items));
    if (index.isValid())
        QVERIFY(component.setProperty("ItemIndex", index));
}

} // namespace

class WidgetsTest : public QObject
{
    Q_OBJECT

private slots:
    void publishesExactlyItsTextProperties_data();
    void publishesExactlyItsTextProperties();
    void tabSheetCaptionShowsInItsTab();
    void itemIndexAfterNewItems_data();
    void itemIndexAfterNewItems();
    void writingMinusOneClearsTheSelection_data();
    void writingMinusOneClearsTheSelection();
    void shortListsKeepTheFallbackItems_data();
    void shortListsKeepTheFallbackItems();
    void radioGroupTellsSelectionChanges();
    void labeledEditLabelFollowsTheEdit_data();
    void labeledEditLabelFollowsTheEdit();
    void labeledEditPublishesItsLabel();
    void windowListKeepsCreationOrder();
    void ownedComponentsAreTheNamedDescendants();
    void accessibleNameComesFromWhatNamesTheControl_data();
    void accessibleNameComesFromWhatNamesTheControl();
    void accessibleNamesAreNamedControlsOfTheWindowOnly();
    void mnemonicsAreNotReadAloud_data();
    void mnemonicsAreNotReadAloud();
};

// Each row lists exactly the text properties a kind publishes; every one of the five known names
// left out of a row must be missing from that kind.
void WidgetsTest::publishesExactlyItsTextProperties_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("published");

    const QStringList captionHint{"Caption", "Hint"};
    const QStringList hintOnly{"Hint"};
    QTest::newRow("Window") << "Window" << captionHint;
    QTest::newRow("Label") << "Label" << captionHint;
    QTest::newRow("StaticText") << "StaticText" << captionHint;
    QTest::newRow("CheckBox") << "CheckBox" << captionHint;
    QTest::newRow("PushButton") << "PushButton" << captionHint;
    QTest::newRow("PictureButton") << "PictureButton" << captionHint;
    QTest::newRow("GroupBox") << "GroupBox" << captionHint;
    QTest::newRow("TabSheet") << "TabSheet" << captionHint;
    QTest::newRow("PageControl") << "PageControl" << hintOnly;
    QTest::newRow("ToolBar") << "ToolBar" << captionHint;
    QTest::newRow("ToolButton") << "ToolButton" << captionHint;
    QTest::newRow("Action") << "Action" << captionHint;
    QTest::newRow("RadioGroup") << "RadioGroup"
                                << QStringList{"Caption", "Hint", "Items", "ItemIndex"};
    QTest::newRow("ComboBox") << "ComboBox" << QStringList{"Hint", "Items", "ItemIndex"};
    QTest::newRow("ListBox") << "ListBox" << QStringList{"Hint", "Items"};
    QTest::newRow("LabeledEdit") << "LabeledEdit" << QStringList{"Hint", "EditLabel"};
    QTest::newRow("Edit") << "Edit" << hintOnly;
    QTest::newRow("ProgressBar") << "ProgressBar" << hintOnly;
    QTest::newRow("TrackBar") << "TrackBar" << hintOnly;
    QTest::newRow("Picture") << "Picture" << hintOnly;
    QTest::newRow("SpinEdit") << "SpinEdit" << hintOnly;
}

void WidgetsTest::publishesExactlyItsTextProperties()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, published);

    const std::unique_ptr<QObject> component = makeKind(kind);
    QVERIFY(component);

    // The five candidate names, each with the one type it must have; Label* for EditLabel means
    // the label is handed out as an object, not as text.
    const std::map<QString, QMetaType> types = {
        {"Caption", QMetaType::fromType<QString>()},   {"Hint", QMetaType::fromType<QString>()},
        {"Items", QMetaType::fromType<QStringList>()}, {"ItemIndex", QMetaType::fromType<int>()},
        {"EditLabel", QMetaType::fromType<Label*>()},
    };
    for (const auto& [name, type] : types) {
        const QList<QMetaProperty> found = propertiesNamed(*component, name.toLatin1());
        // A name the row leaves out must not exist under any spelling.
        if (!published.contains(name)) {
            QVERIFY2(found.isEmpty(), qPrintable(kind + " must not publish " + name));
            continue;
        }
        // A published name must match exactly once and with exactly this spelling, so a case-only
        // duplicate fails here.
        QCOMPARE(found.size(), 1);
        const QMetaProperty& property = found.first();
        QCOMPARE(QLatin1String(property.name()), name);
        QCOMPARE(property.metaType(), type);
        // Only EditLabel is read-only; a translator has to be able to write every other text
        // property.
        QCOMPARE(property.isWritable(), name != "EditLabel");
    }

    // Whatever goes in through the meta-object comes back out: READ and WRITE are one thing.
    if (published.contains("Caption")) {
        // The ampersand and the non-ASCII letter must both survive the round trip unchanged.
        QVERIFY(component->setProperty("Caption", QStringLiteral("&Split ä")));
        QCOMPARE(component->property("Caption").toString(), QStringLiteral("&Split ä"));
    }
    // Every kind publishes Hint, so this runs for all rows without a check.
    QVERIFY(component->setProperty("Hint", QStringLiteral("Splits the file")));
    QCOMPARE(component->property("Hint").toString(), QStringLiteral("Splits the file"));
    if (published.contains("Items")) {
        const QStringList items{"one", "two"};
        QVERIFY(component->setProperty("Items", items));
        QCOMPARE(component->property("Items").toStringList(), items);
    }
}

// A TabSheet's caption is its tab's text: a caption set before the sheet joins a page control
// replaces an empty tab label, and one set later must find the sheet's current tab index.
void WidgetsTest::tabSheetCaptionShowsInItsTab()
{
    PageControl pages;
    auto* early = new TabSheet;
    early->setProperty("Caption", "Early");
    early->setProperty("Hint", "Set before adding");
    pages.addTab(early, QString());
    auto* late = new TabSheet;
    pages.addTab(late, "placeholder");
    // Before any caption is set, the caption reads back the text the tab was added with.
    QCOMPARE(late->caption(), QStringLiteral("placeholder"));

    // A tab put in front moves the sheets: the caption must find the sheet's tab anew.
    pages.insertTab(0, new QWidget, "first");
    late->setProperty("Caption", "Late");
    late->setProperty("Hint", "Set after adding");

    QCOMPARE(pages.tabText(0), QStringLiteral("first"));
    QCOMPARE(pages.tabText(1), QStringLiteral("Early"));
    QCOMPARE(pages.tabToolTip(1), QStringLiteral("Set before adding"));
    QCOMPARE(pages.tabText(2), QStringLiteral("Late"));
    QCOMPARE(pages.tabToolTip(2), QStringLiteral("Set after adding"));

    // A tab renamed behind the sheet's back is what the sheet reports.
    pages.setTabText(1, "Renamed");
    // The caption is read from the tab each time rather than kept on the side, so a rename through
    // the page control shows.
    QCOMPARE(early->property("Caption").toString(), QStringLiteral("Renamed"));

    // A sheet taken out keeps its caption for the next tab it gets.
    pages.removeTab(2);
    // Once its tab is gone, the sheet still reports the last caption it had.
    QCOMPARE(late->caption(), QStringLiteral("Late"));
    pages.addTab(late, QString());
    // An empty label on the new tab gives way to the kept caption.
    QCOMPARE(pages.tabText(pages.indexOf(late)), QStringLiteral("Late"));
}

// The same rows run for both kinds. They differ only when the new list no longer covers the old
// index: with four items at index 3 and two new items, a radio group falls to index 1, the last
// item, while a combo box clears to -1.
void WidgetsTest::itemIndexAfterNewItems_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("oldItems");
    QTest::addColumn<int>("oldIndex");
    QTest::addColumn<QStringList>("newItems");
    QTest::addColumn<int>("expectedIndex");

    const QStringList four{"a", "b", "c", "d"};
    const QStringList fourTranslated{"A", "B", "C", "D"};
    const QStringList two{"A", "B"};
    const QStringList six{"A", "B", "C", "D", "E", "F"};
    // Each const char* literal becomes a QString, so the row name and the kind column can both use
    // it.
    for (const QString kind : {"RadioGroup", "ComboBox"}) {
        const bool radio = kind == "RadioGroup";
        // Every row gets a kind prefix in its name so the two kinds' rows stay distinct, and the
        // kind column is filled before the caller adds the rest.
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", qPrintable(kind), name) << kind;
        };
        row("same count keeps it") << four << 2 << fourTranslated << 2;
        row("more items keep it") << four << 3 << six << 3;
        row("fewer items still covering it") << four << 1 << two << 1;
        row("fewer items no longer covering it") << four << 3 << two << (radio ? 1 : -1);
        row("none stays none") << four << -1 << two << -1;
        row("no items left") << four << 2 << QStringList{} << -1;
        row("first items") << QStringList{} << -1 << four << -1;
    }
}

void WidgetsTest::itemIndexAfterNewItems()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, oldItems);
    QFETCH(int, oldIndex);
    QFETCH(QStringList, newItems);
    QFETCH(int, expectedIndex);

    const std::unique_ptr<QObject> component = makeKind(kind);
    QVERIFY(component->setProperty("Items", oldItems));
    QVERIFY(component->setProperty("ItemIndex", oldIndex));
    // Confirms that the starting index took before the translation runs, so a later mismatch can
    // only come from setting the new items.
    QCOMPARE(component->property("ItemIndex").toInt(), oldIndex);

    translateItems(*component, newItems);

    QCOMPARE(component->property("Items").toStringList(), newItems);
    QCOMPARE(component->property("ItemIndex").toInt(), expectedIndex);
    // For a radio group, the buttons must agree with the index: one checked button for a
    // selection, none for -1.
    if (auto* group = qobject_cast<RadioGroup*>(component.get()))
        QCOMPARE(checkedButtons(*group), expectedIndex >= 0 ? 1 : 0);
}

void WidgetsTest::writingMinusOneClearsTheSelection_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("RadioGroup") << "RadioGroup";
    QTest::newRow("ComboBox") << "ComboBox";
}

void WidgetsTest::writingMinusOneClearsTheSelection()
{
    QFETCH(QString, kind);

    const std::unique_ptr<QObject> component = makeKind(kind);
    component->setProperty("Items", QStringList{"a", "b", "c"});
    component->setProperty("ItemIndex", 1);
    // -1 must be accepted as a value and not refused as out of range.
    QVERIFY(component->setProperty("ItemIndex", -1));
    QCOMPARE(component->property("ItemIndex").toInt(), -1);
    if (auto* group = qobject_cast<RadioGroup*>(component.get())) {
        QCOMPARE(checkedButtons(*group), 0);
        // Still exclusive after being cleared.
        group->setItemIndex(0);
        group->setItemIndex(2);
        QCOMPARE(checkedButtons(*group), 1);
    }
}

// Each component is given fallback items a, b, c, d. A shorter list is padded from the fallback at
// its own length, so {A, B} becomes {A, B, c, d}. A list of four or more is taken whole, and an
// empty list leaves the fallback alone.
void WidgetsTest::shortListsKeepTheFallbackItems_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("expected");

    const QStringList six{"A", "B", "C", "D", "E", "F"};
    for (const QString kind : {"RadioGroup", "ComboBox"}) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", qPrintable(kind), name) << kind;
        };
        row("shorter list") << QStringList{"A", "B"} << QStringList{"A", "B", "c", "d"};
        row("full list") << QStringList{"A", "B", "C", "D"} << QStringList{"A", "B", "C", "D"};
        row("longer list") << six << six;
        row("empty list") << QStringList{} << QStringList{"a", "b", "c", "d"};
    }
}

// A language file written before the last items existed must not take them away, nor the
// choice of one of them.
void WidgetsTest::shortListsKeepTheFallbackItems()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, given);
    QFETCH(QStringList, expected);

    const std::unique_ptr<QObject> component = makeKind(kind);
    const QStringList fallback{"a", "b", "c", "d"};
    if (auto* group = qobject_cast<RadioGroup*>(component.get()))
        group->setFallbackItems(fallback);
    else
        qobject_cast<ComboBox*>(component.get())->setFallbackItems(fallback);
    // Four items at index 3, the last one, so a padded list still covers the choice and a
    // too-short list would not.
    QVERIFY(component->setProperty("Items", QStringList{"w", "x", "y", "z"}));
    QVERIFY(component->setProperty("ItemIndex", 3));

    translateItems(*component, given);

    QCOMPARE(component->property("Items").toStringList(), expected);
    // The index survives in every row because each resulting list has at least four items.
    QCOMPARE(component->property("ItemIndex").toInt(), 3);
}

void WidgetsTest::radioGroupTellsSelectionChanges()
{
    RadioGroup group;
    group.setItems({"Fixed size", "Free space", "Preset"});
    QSignalSpy changes(&group, &RadioGroup::itemIndexChanged);

    // A click from the user must emit the signal once, carrying the new index.
    group.findChildren<QRadioButton*>().at(2)->click();
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.takeFirst().at(0).toInt(), 2);
    QCOMPARE(group.itemIndex(), 2);

    // A translation that leaves the choice alone tells nothing.
    translateItems(group, {"Feste Größe", "Freier Platz", "Vorgabe"});
    QCOMPARE(changes.size(), 0);

    // Index 2 no longer fits in two items; the group falls back to the last item and emits once
    // with 1.
    translateItems(group, {"Eins", "Zwei"});
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.takeFirst().at(0).toInt(), 1);

    // Clearing also emits, with -1.
    group.setItemIndex(-1);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.takeFirst().at(0).toInt(), -1);
}

// The edit's geometry is set either while the window is already shown, before it first shows, or
// after the edit was created with no parent and then placed on the window.
void WidgetsTest::labeledEditLabelFollowsTheEdit_data()
{
    QTest::addColumn<bool>("parentedLater");
    QTest::addColumn<bool>("movedWhileShown");

    QTest::newRow("moved while shown") << false << true;
    QTest::newRow("moved before the window shows") << false << false;
    QTest::newRow("put on the window after creation") << true << false;
}

void WidgetsTest::labeledEditLabelFollowsTheEdit()
{
    QFETCH(bool, parentedLater);
    QFETCH(bool, movedWhileShown);

    Window window;
    window.resize(300, 200);
    // With parentedLater set, the edit is created with no parent, so the label must move to the
    // window when the edit does.
    auto* edit = parentedLater ? new LabeledEdit : new LabeledEdit(&window);
    if (parentedLater)
        edit->setParent(&window);
    edit->editLabel()->setCaption("Destination:");
    if (movedWhileShown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    edit->setGeometry(40, 60, 120, 22);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    Label* label = edit->editLabel();
    // The label belongs to the edit's parent window, not to the edit, so it can sit outside the
    // edit's own rectangle.
    QCOMPARE(label->parentWidget(), &window);
    // Same x as the edit, and DefaultLabelOffset above its top: with the edit at (40, 60), the
    // label sits at (40, 60 - DefaultLabelOffset).
    QCOMPARE(label->pos(), QPoint(40, 60 - LabeledEdit::DefaultLabelOffset));
    // The label must be at least as wide as its text needs.
    QVERIFY(label->width() >= label->sizeHint().width());
    QVERIFY(label->isVisible());

    // Visibility and the enabled state follow the edit in both directions.
    edit->hide();
    QVERIFY(!label->isVisible());
    edit->show();
    QVERIFY(label->isVisible());
    edit->setEnabled(false);
    QVERIFY(!label->isEnabled());
    edit->setEnabled(true);
    QVERIFY(label->isEnabled());

    // A later move takes the label along with the same offset.
    edit->move(10, 100);
    QCOMPARE(label->pos(), QPoint(10, 100 - LabeledEdit::DefaultLabelOffset));
}

void WidgetsTest::labeledEditPublishesItsLabel()
{
    Window window;
    auto* edit = new LabeledEdit(&window);
    // The published label's object name is the edit's name with "Label" appended, which gives
    // DestFolderLabel here.
    edit->setObjectName("DestFolder");

    QObject* published = editLabelOf(*edit);
    QVERIFY(published);
    QCOMPARE(qobject_cast<Label*>(published), edit->editLabel());
    QCOMPARE(published->objectName(), QStringLiteral("DestFolderLabel"));

    // What the translator does with a Caption for the edit; the label must grow to show it.
    const int narrowWidth = edit->editLabel()->width();
    // Writing Caption on the published label object, as a translator does, must widen the label to
    // fit the longer text.
    QVERIFY(published->setProperty("Caption", "A much longer destination folder caption:"));
    QCOMPARE(edit->editLabel()->text(),
             QStringLiteral("A much longer destination folder caption:"));
    QVERIFY(edit->editLabel()->width() > narrowWidth);
    // The width after a caption change is exactly the size hint, not only at least that.
    QCOMPARE(edit->editLabel()->width(), edit->editLabel()->sizeHint().width());

    // The label goes with the edit.
    QPointer<Label> label = edit->editLabel();
    // Deleting the edit deletes its label even though the label's parent is the window; the
    // guarded pointer turns null.
    delete edit;
    QVERIFY(!label);
}

// Window::windows() is a process-wide list; `before` holds whatever windows already exist, so only
// the windows this test adds are compared.
void WidgetsTest::windowListKeepsCreationOrder()
{
    const QList<Window*> before = Window::windows();
    auto first = std::make_unique<Window>();
    auto second = std::make_unique<Window>();
    auto* child = new Window(first.get());
    auto third = std::make_unique<Window>();

    using Windows = QList<Window*>;
    // A child window is listed in the order it was created, between its siblings, and not next to
    // its parent.
    QCOMPARE(Window::windows(), (before + Windows{first.get(), second.get(), child, third.get()}));

    // A destroyed window leaves the list and the others keep their order.
    second.reset();
    QCOMPARE(Window::windows(), (before + Windows{first.get(), child, third.get()}));

    auto fourth = std::make_unique<Window>();
    // Destroying first also destroys its child, so both leave the list; fourth comes after third
    // because it was created later.
    first.reset(); // takes its child along
    QCOMPARE(Window::windows(), (before + Windows{third.get(), fourth.get()}));
}

// ownedComponents lists the window's named descendants in tree order. Unnamed objects are left
// out, including Qt's own tool button and tab scroll buttons, and so is everything under a nested
// Window. The LabeledEdit's label is included under the name the edit gives it.
void WidgetsTest::ownedComponentsAreTheNamedDescendants()
{
    Window window;
    const auto named = [](QObject* object, const char* name) {
        object->setObjectName(name);
        return object;
    };

    auto* options = new GroupBox(&window);
    named(options, "Options");
    named(new Edit(options), "PieceSize");
    new CheckBox(options); // unnamed
    auto* split = named(new Action(&window), "SplitAction");
    auto* tools = new ToolBar(&window);
    // The action is named; the tool button Qt creates for it has no name and must not appear.
    tools->addAction(qobject_cast<QAction*>(split)); // its tool button is Qt's and unnamed
    auto* pages = new PageControl(&window);
    named(pages, "Pages");
    auto* sheet = new TabSheet;
    named(sheet, "SourceSheet");
    named(new PushButton(sheet), "Browse");
    pages->addTab(sheet, QString());
    // The extra tabs have no names, and the scroll buttons Qt adds for them are unnamed children
    // that must not appear.
    for (int i = 0; i < 30; ++i)
        pages->addTab(new TabSheet, QString::number(i)); // enough tabs for scroll buttons
    named(new ListBox(&window), "Files");
    named(new LabeledEdit(&window), "Dest");
    // A nested Window and its button are left out, even though both are named and are descendants.
    auto* other = new Window(&window);
    named(other, "Progress");
    named(new PushButton(other), "Cancel");

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStringList names;
    for (const QObject* component : window.ownedComponents())
        names.append(component->objectName());
    // DestLabel appears although the test never named it, because the LabeledEdit names its label
    // after itself.
    QCOMPARE(names, (QStringList{"Options", "PieceSize", "SplitAction", "Pages", "SourceSheet",
                                 "Browse", "Files", "Dest", "DestLabel"}));
}

// A control inside a group, with every text that could name it; the row takes away those that
// would come first.
void WidgetsTest::accessibleNameComesFromWhatNamesTheControl_data()
{
    QTest::addColumn<bool>("label");
    QTest::addColumn<bool>("caption");
    QTest::addColumn<bool>("hint");
    QTest::addColumn<QString>("name");
    QTest::newRow("label first") << true << true << true << "The label";
    QTest::newRow("then its own caption") << false << true << true << "The caption";
    QTest::newRow("then its hint") << false << false << true << "The hint";
    QTest::newRow("then its group") << false << false << false << "The group";
}

// The group also holds another label with its own buddy, which must never be taken as this
// control's name.
void WidgetsTest::accessibleNameComesFromWhatNamesTheControl()
{
    QFETCH(bool, label);
    QFETCH(bool, caption);
    QFETCH(bool, hint);
    QFETCH(QString, name);
    Window window;
    auto* group = new GroupBox(&window);
    group->setTitle(QStringLiteral("The &group"));
    // A label names only its buddy, so this one's text must not reach the checkbox.
    auto* other = new Label(group); // names another control: not this one's label
    other->setCaption(QStringLiteral("Another label"));
    other->setBuddy(new Edit(group));
    auto* control = new CheckBox(group);
    control->setObjectName(QStringLiteral("control"));
    if (label) {
        auto* labelOfControl = new Label(group);
        labelOfControl->setCaption(QStringLiteral("The &label"));
        labelOfControl->setBuddy(control);
    }
    if (caption)
        control->setText(QStringLiteral("The &caption"));
    if (hint)
        control->setToolTip(QStringLiteral("The hint"));
    // The chosen text loses its mnemonic ampersand, so "The &label" is read as "The label".
    AccessibleNames::nameControls(window);
    QCOMPARE(control->accessibleName(), name);
    // New texts, a new name once the controls are named again.
    group->setTitle(QStringLiteral("Renamed"));
    // Each call reads the texts again: only the row named after the group picks up the new title,
    // and the other rows keep their name.
    AccessibleNames::nameControls(window);
    QCOMPARE(control->accessibleName(), name == u"The group" ? QStringLiteral("Renamed") : name);
}

// Only named controls of this window get an accessible name. The window itself, unnamed controls
// and controls of a nested Window get none.
void WidgetsTest::accessibleNamesAreNamedControlsOfTheWindowOnly()
{
    Window window;
    window.setWindowTitle(QStringLiteral("Title"));
    auto* named = new PushButton(&window);
    named->setObjectName(QStringLiteral("named"));
    named->setText(QStringLiteral("&Go"));
    auto* unnamed = new PushButton(&window);
    unnamed->setText(QStringLiteral("Unnamed"));
    Window other(&window); // a window of its own, named with its own texts
    auto* otherButton = new PushButton(&other);
    otherButton->setObjectName(QStringLiteral("otherButton"));
    otherButton->setText(QStringLiteral("Other"));
    AccessibleNames::nameControls(window);
    // The button's own text, without its mnemonic ampersand, becomes its name.
    QCOMPARE(named->accessibleName(), QStringLiteral("Go"));
    // A label is read as it shows, however its text changes later.
    auto* label = new Label(&window);
    label->setObjectName(QStringLiteral("label"));
    label->setAccessibleName(QStringLiteral("stale"));
    AccessibleNames::nameControls(window);
    // A label's accessible name is cleared, including a stale one, so it is read from its shown
    // text as that text changes.
    QCOMPARE(label->accessibleName(), QString());
    QCOMPARE(unnamed->accessibleName(), QString());
    QCOMPARE(window.accessibleName(), QString());
    QCOMPARE(otherButton->accessibleName(), QString());
}

// The ampersand before a letter is dropped. After East Asian text a whole bracketed (&X) is
// dropped, in half-width or full-width brackets. A doubled && becomes one &, plain brackets stay,
// and a trailing lone & is dropped.
void WidgetsTest::mnemonicsAreNotReadAloud_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("Western") << "&Open the file"
                             << "Open the file";
    QTest::newRow("East Asian") << u"切割(&S)"_qs << u"切割"_qs;
    QTest::newRow("full-width brackets") << u"打开（&O）文件"_qs << u"打开文件"_qs;
    QTest::newRow("a real ampersand") << "Save && &quit"
                                      << "Save & quit";
    QTest::newRow("bracketed words stay") << "Size (bytes)"
                                          << "Size (bytes)";
    QTest::newRow("a last ampersand") << "Rock &"
                                      << "Rock ";
}

void WidgetsTest::mnemonicsAreNotReadAloud()
{
    QFETCH(QString, caption);
    QFETCH(QString, spoken);
    QCOMPARE(AccessibleNames::withoutMnemonic(caption), spoken);
}

// QTEST_MAIN builds the application object the widgets need and runs every private slot as a test.
QTEST_MAIN(WidgetsTest)
#include "WidgetsTest.moc"
