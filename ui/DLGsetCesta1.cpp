// The route dialog: every field of one route on three tabs, with the rules that enable fields
// and the checks that OK makes before it accepts the route.

#include "DLGsetCesta1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstddef>

#include "dialog_parts.h"
#include "look.h"
#include "message_presenter.h"
#include "peripheral_block.h"
#include "radio_group.h"
#include "spin_edit.h"

namespace voskar {

namespace {

// The local boxes CBdet and the remote boxes CBdetR each hold this many, and the form keeps them
// in one row of 16: local box k at place k, remote box k at place k + 8. For example, rD3 is place
// 10.
constexpr int DetectorsPerSide = 8;
constexpr int RelayCount = 16;
constexpr int RelaysPerRow = 8;
// These are zero-based places in CBrele: the box captioned R15 is CBrele[14], and R16 is
// CBrele[15].
constexpr int Relay15 = 14;  // index into the relay boxes
constexpr int Relay16 = 15;
// Switch group k goes to row k / 2, column k % 2. For example, group 5 (k = 4) sits at row 2,
// column 0.
constexpr int SwitchGroupColumns = 2;

// The chosen item of an editable list is the one its text names, in any case, as the list
// itself chooses it when the text is left; text that names none leaves no item chosen.
int ChosenItem(const QComboBox* box)
{
    // MatchFixedString matches the whole text without regard to case, so "n3" picks "N3" and not
    // "Rem:N3". Text that names no item gives findText's -1.
    return box->findText(box->currentText(), Qt::MatchFixedString);
}

// An editable drop-down list that shows its prompt while nothing is written in it.
QComboBox* NewItemList(const char* name, const QString& prompt, const QStringList& items, QWidget* parent)
{
    // Each list is editable, yet NoInsert keeps its items fixed: pressing Enter never adds the
    // typed text as a new item.
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // All items show at once without scrolling. The next-signal list has twice MaxSignalNumber
    // plus three items.
    box->setMaxVisibleItems(static_cast<int>(items.size()));
    box->addItems(items);
    box->lineEdit()->setPlaceholderText(prompt);
    box->setAccessibleName(prompt);
    // The list starts with no item chosen, so its empty text shows the placeholder prompt.
    box->setCurrentIndex(NoItem);
    // QComboBox keeps its last item chosen while other text is typed; let the list follow the
    // text, so that what it shows chosen is what OK takes. (Text in another case is matched only
    // when it is left, so as not to rewrite it while it is typed.)
    QObject::connect(box, &QComboBox::editTextChanged, box, [box](const QString& text) {
        // findText with its default flags matches case-sensitively. While typing, only text in the
        // exact case chooses an item; ChosenItem is more lenient when OK reads the list.
        const int item = box->findText(text);
        // Nothing changes when the text already names the chosen item. This also ends the second
        // round of this handler, because setCurrentIndex below emits editTextChanged again.
        if (item == box->currentIndex()) {
            return;
        }
        if (item != NoItem) {
            // On an editable list this sets the edit text to the item's text, which equals what
            // was typed, so nothing visible changes.
            box->setCurrentIndex(item);
            return;
        }
        // Clearing the choice and putting the text back moves the cursor to the end, so its place
        // is saved first and restored afterwards.
        const int cursor = box->lineEdit()->cursorPosition();
        box->setCurrentIndex(NoItem);  // empties the text
        box->setEditText(text);
        box->lineEdit()->setCursorPosition(cursor);
    });
    return box;
}

// The pattern's %1 is replaced by 1..count. For example, ("N%1", 3) gives N1, N2, N3.
QStringList NumberedItems(const QString& pattern, int count)
{
    QStringList items;
    for (int n = 1; n <= count; ++n) {
        items << pattern.arg(n);
    }
    return items;
}

QStringList NextSignalItems()
{
    // RouteForm carries the position of the chosen item, not its text. Rem:N1..Rem:Nmax take
    // positions 0..max-1, N1..Nmax take max..2max-1, and the three fixed items follow. Reordering
    // would change what a given position means.
    return NumberedItems(QStringLiteral("Rem:N%1"), MaxSignalNumber) +
           NumberedItems(QStringLiteral("N%1"), MaxSignalNumber) +
           QStringList{QStringLiteral("vždy STŮJ"), QStringLiteral("vždy 40km"), QStringLiteral("vždy VOLNO")};
}

QStringList SignalCancelItems()
{
    // There are 32 positions: SN at 0-7, Rem:SN at 8-15, DET at 16-23 and Rem:DET at 24-31. For
    // example, DET3 is position 18.
    return NumberedItems(QStringLiteral("SN%1"), 8) + NumberedItems(QStringLiteral("Rem:SN%1"), 8) +
           NumberedItems(QStringLiteral("DET%1"), 8) + NumberedItems(QStringLiteral("Rem:DET%1"), 8);
}

QStringList RouteCancelItems()
{
    // The same layout as the signal list, except that the last two blocks are the /SN and /Rem:SN
    // items. For example, /SN1 is position 16.
    return NumberedItems(QStringLiteral("SN%1"), 8) + NumberedItems(QStringLiteral("Rem:SN%1"), 8) +
           NumberedItems(QStringLiteral("/SN%1"), 8) + NumberedItems(QStringLiteral("/Rem:SN%1"), 8);
}

// These are the signal code lists for signals 1 and 2, with positions 0 to 2.
const QStringList AspectItems{QStringLiteral("40km/h"), QStringLiteral("přivolávací n."), QStringLiteral("VOLNO")};

// The roles of relays R15 and R16, which decide whether their boxes belong to routes.
std::array<int, 2> RelayRoles(const ConfigData& config)
{
    // The roles are decoded from the current module image at each call. SetRoute and
    // ReplacedMeanwhile therefore compare two separate readings of the configuration.
    const PeripheralSettings peripherals = DecodePeripheralBlock(config.ModuleImage());
    return {peripherals.Relay15Role, peripherals.Relay16Role};
}

}  // namespace

// The tab builders create SEnav1, CheBsnNVena and the other widgets, so they must run before the
// connects below use those pointers.
TCestaForm1::TCestaForm1(const WindowContext& context, QWidget* parent)
    // A close box, but no minimise or maximise buttons.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      config_(context.Config),
      presenter_(context.Presenter)
{
    setObjectName(QStringLiteral("CestaForm1"));
    setWindowTitle(QStringLiteral("Konfigurace traťové cesty"));
    setFont(WindowFont());

    PageC1 = new QTabWidget(this);
    PageC1->setObjectName(QStringLiteral("PageC1"));
    PageC1->addTab(BuildTabSheet1(), QStringLiteral("Sekvence tlačítek / kontrola  "));
    PageC1->addTab(BuildTabSheet2(), QStringLiteral("Poloha  vyhýbek / relé  "));
    PageC1->addTab(BuildTabSheet3(), QStringLiteral(" Signalizace návěstí "));

    // OK and Cancel share one button box, and its accepted and rejected signals are wired below
    // rather than the buttons themselves.
    const OkCancelRow buttons = NewOkCancelRow(this, QStringLiteral("BtOK1"), QStringLiteral("Button1"));
    BtOK1 = buttons.Ok;
    QFont bold = BtOK1->font();
    bold.setBold(true);
    BtOK1->setFont(bold);
    Button1 = buttons.Cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageC1);
    layout->addWidget(buttons.Box);
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // OK runs the checks in BtOK1Click, and only that method calls accept.
    connect(buttons.Box, &QDialogButtonBox::accepted, this, &TCestaForm1::BtOK1Click);
    connect(buttons.Box, &QDialogButtonBox::rejected, this, &QDialog::reject);  // so do Escape and the close box
    connect(SEnav1, &QSpinBox::valueChanged, this, &TCestaForm1::SEnav1Change);
    connect(SEnav2, &QSpinBox::valueChanged, this, &TCestaForm1::SEnav2Change);
    connect(SEkolej, &QSpinBox::valueChanged, this, &TCestaForm1::SEkolejChange);
    // CheBsnNVenaClick reads nothing but CheBsnNVena. Clicks on these other boxes just apply the
    // same enabling again.
    connect(CheBsnNVena, &QCheckBox::toggled, this, &TCestaForm1::CheBsnNVenaClick);
    for (QCheckBox* box : {ChBcestaENA, ChBposunENA, CBvjezd}) {
        connect(box, &QCheckBox::clicked, this, &TCestaForm1::CheBsnNVenaClick);
    }
    connect(CheBsnCESena, &QCheckBox::toggled, this, &TCestaForm1::CBsenzCESChange);
    connect(CBsnPOSUNena, &QCheckBox::clicked, this, &TCestaForm1::CBsenzCESChange);
    // Typing in the list reruns the enabling, which depends only on the CheBsnCESena check mark.
    connect(CBsenzCES, &QComboBox::editTextChanged, this, &TCestaForm1::CBsenzCESChange);
    // Also when loading checks the box, as a click would.
    connect(CBopakNav1, &QCheckBox::toggled, this, &TCestaForm1::CBopakNav1Click);
}

// Widgets are parented to TabSheet1, which has no parent of its own until addTab takes it into
// PageC1.
QWidget* TCestaForm1::BuildTabSheet1()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));

    auto* from = new QGroupBox(QStringLiteral("ODKUD"), TabSheet1);
    SEtlac1 = NewSpinEdit(QStringLiteral("SEtlac1"), 0, MaxButtonNumber, 0, from,
                          QStringLiteral("Číslo 1. tlačítka, 0=cesta neaktivní"));
    auto* fromLayout = new QHBoxLayout(from);
    fromLayout->addWidget(LabelFor(SEtlac1, QStringLiteral("TLAČ1")));
    fromLayout->addWidget(SEtlac1);

    auto* to = new QGroupBox(QStringLiteral("KAM"), TabSheet1);
    SEtlac2 = NewSpinEdit(QStringLiteral("SEtlac2"), 0, MaxButtonNumber, 0, to,
                          QStringLiteral("Číslo 2. tlačítka, 0=cesta neaktivní"));
    auto* toLayout = new QHBoxLayout(to);
    toLayout->addWidget(LabelFor(SEtlac2, QStringLiteral("TLAČ2")));
    toLayout->addWidget(SEtlac2);

    auto* type = new QGroupBox(QStringLiteral("Typ cesty:"), TabSheet1);
    ChBcestaENA = NewCheckBox(QStringLiteral("ChBcestaENA"), QStringLiteral("Dopravní cesta"), type);
    ChBposunENA = NewCheckBox(QStringLiteral("ChBposunENA"), QStringLiteral("Posun"), type);
    auto* typeLayout = new QVBoxLayout(type);
    typeLayout->addWidget(ChBcestaENA);
    typeLayout->addWidget(ChBposunENA);

    auto* track = new QWidget(TabSheet1);
    SEkolej = NewSpinEdit(QStringLiteral("SEkolej"), 0, MaxTrackNumber, 0, track, QStringLiteral("Číslo koleje"));
    CBvjezd = NewCheckBox(QStringLiteral("CBvjezd"), QStringLiteral("Vjezd"), track);
    auto* trackLayout = new QHBoxLayout(track);
    trackLayout->setContentsMargins(0, 0, 0, 0);
    trackLayout->addWidget(LabelFor(SEkolej, QStringLiteral("Č. koleje")));
    trackLayout->addWidget(SEkolej);
    trackLayout->addSpacing(12);
    trackLayout->addWidget(CBvjezd);
    trackLayout->addStretch(1);

    // The lambda fills the given array with eight boxes named namePrefix1..8 and captioned
    // prefix1..8, for example CBdetR4 captioned rD4.
    const auto detectorGroup = [this](const QString& caption, const QString& prefix, const QString& namePrefix,
                                      std::array<QCheckBox*, DetectorsPerSide>& boxes) {
        auto* group = new QGroupBox(caption, TabSheet1);
        auto* row = new QHBoxLayout(group);
        for (int k = 0; k < DetectorsPerSide; ++k) {
            boxes[static_cast<std::size_t>(k)] =
                NewCheckBox(namePrefix + QString::number(k + 1), prefix + QString::number(k + 1), group);
            row->addWidget(boxes[static_cast<std::size_t>(k)]);
        }
        row->addStretch(1);
        return group;
    };

    auto* layout = new QGridLayout(TabSheet1);
    layout->addWidget(from, 0, 0);
    layout->addWidget(to, 0, 1);
    // The type group spans rows 0 and 1 beside the button and track fields.
    layout->addWidget(type, 0, 2, 2, 1);
    layout->addWidget(track, 1, 0, 1, 2);
    layout->addWidget(detectorGroup(QStringLiteral("Kontrola obsazení - lokální detektory/snímače"),
                                    QStringLiteral("D"), QStringLiteral("CBdet"), CBdet),
                      2, 0, 1, 3);
    layout->addWidget(detectorGroup(QStringLiteral("Kontrola obsazení - vzdálené detektory/snímače"),
                                    QStringLiteral("rD"), QStringLiteral("CBdetR"), CBdetR),
                      3, 0, 1, 3);
    // The stretch in the empty row 4 keeps the groups packed at the top of the tab.
    layout->setRowStretch(4, 1);
    return TabSheet1;
}

QWidget* TCestaForm1::BuildTabSheet2()
{
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));

    const QStringList positions{QStringLiteral("NIC"), QStringLiteral("ROVNĚ"), QStringLiteral("ODBOČ")};
    auto* switches = new QGridLayout;
    // The eight switch groups are laid out as four rows of two.
    for (int k = 0; k < static_cast<int>(RGvyh.size()); ++k) {
        auto* group = new RadioGroup(QStringLiteral("Vyhybka %1").arg(k + 1), positions, SwitchPosItemCount, TabSheet2);
        group->SetName(QStringLiteral("RGvyh%1").arg(k + 1));
        RGvyh[static_cast<std::size_t>(k)] = group;
        switches->addWidget(group, k / SwitchGroupColumns, k % SwitchGroupColumns);
    }

    auto* relays = new QGridLayout;
    relays->addWidget(new QLabel(QStringLiteral("Sepnutí relé:"), TabSheet2), 0, 0, 1, RelaysPerRow);
    for (int k = 0; k < RelayCount; ++k) {
        QCheckBox* box =
            NewCheckBox(QStringLiteral("CBrele%1").arg(k + 1), QStringLiteral("R%1").arg(k + 1), TabSheet2);
        // R13 and R14, at indices 12 and 13, are shown in bold.
        if (k + 1 == 13 || k + 1 == 14) {
            QFont bold = box->font();
            bold.setBold(true);
            box->setFont(bold);
        }
        CBrele[static_cast<std::size_t>(k)] = box;
        // Relay k goes to row 1 + k / 8: R1-R8 fill row 1 and R9-R16 fill row 2. For example, R15
        // (k = 14) is at row 2, column 6.
        relays->addWidget(box, 1 + k / RelaysPerRow, k % RelaysPerRow);
    }

    auto* layout = new QVBoxLayout(TabSheet2);
    layout->addLayout(switches);
    layout->addSpacing(6);
    layout->addLayout(relays);
    layout->addStretch(1);
    return TabSheet2;
}

QWidget* TCestaForm1::BuildTabSheet3()
{
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));

    // Signal 2 on the left, signal 1 beside it, then the signal that follows.
    SEnav2 = NewSpinEdit(QStringLiteral("SEnav2"), 0, MaxSignalNumber, 0, TabSheet3,
                         QStringLiteral("Vyberte návěst, 0=žádná"));
    QLabel* signal2Label = LabelFor(SEnav2, QStringLiteral("Návěst 2"));
    CBox2navest = NewItemList("CBox2navest", QStringLiteral("kód návěsti"), AspectItems, TabSheet3);
    CBopakNav2 = NewCheckBox(QStringLiteral("CBopakNav2"), QStringLiteral("opak. znaku N1"), TabSheet3);

    SEnav1 = NewSpinEdit(QStringLiteral("SEnav1"), 0, MaxSignalNumber, 0, TabSheet3,
                         QStringLiteral("Vyberte návěst, 0=žádná"));
    QLabel* signal1Label = LabelFor(SEnav1, QStringLiteral("Návěst 1"));
    CBox1navest = NewItemList("CBox1navest", QStringLiteral("kód návěsti"), AspectItems, TabSheet3);
    CBopakNav1 = NewCheckBox(QStringLiteral("CBopakNav1"), QStringLiteral("opak. znaku násl. návěsti"), TabSheet3);

    auto* next = new QGroupBox(QStringLiteral("Voskar č.2"), TabSheet3);
    CBox1navestREM = NewItemList("CBox1navestREM", QStringLiteral("číslo návěsti"), NextSignalItems(), next);
    QLabel* nextLabel = LabelFor(CBox1navestREM, QStringLiteral("nebo jiná návěst"));
    // NewItemList set the prompt as the accessible name; here it is replaced by the group caption
    // together with the label text.
    CBox1navestREM->setAccessibleName(QStringLiteral("Voskar č.2 nebo jiná návěst"));
    auto* nextLayout = new QVBoxLayout(next);
    nextLayout->addWidget(nextLabel);
    nextLayout->addWidget(CBox1navestREM);
    nextLayout->addStretch(1);

    auto* signalColumns = new QGridLayout;
    signalColumns->setHorizontalSpacing(16);
    signalColumns->addWidget(signal2Label, 0, 0);
    signalColumns->addWidget(SEnav2, 1, 0);
    signalColumns->addWidget(CBox2navest, 2, 0);
    signalColumns->addWidget(CBopakNav2, 3, 0);
    signalColumns->addWidget(signal1Label, 0, 1);
    signalColumns->addWidget(SEnav1, 1, 1);
    signalColumns->addWidget(CBox1navest, 2, 1);
    signalColumns->addWidget(CBopakNav1, 3, 1);
    // The next-signal group spans all four rows of the two signal columns.
    signalColumns->addWidget(next, 0, 2, 4, 1);

    auto* note =
        new QLabel(QStringLiteral("Znaky návěstí platí pro vlakovou cestu, posunová cesta vždy návěstí POSUN DOVOLEN."),
                   TabSheet3);

    CheBsnNVena = NewCheckBox(QStringLiteral("CheBsnNVena"), QStringLiteral("AUT zrušit návěsťní znak"), TabSheet3);
    CBsenzNV = NewItemList("CBsenzNV", QStringLiteral("snímač"), SignalCancelItems(), TabSheet3);
    CheBsnCESena = NewCheckBox(QStringLiteral("CheBsnCESena"), QStringLiteral("AUT zrušit vlakovou cestu"), TabSheet3);
    CBsenzCES = NewItemList("CBsenzCES", QStringLiteral("snímač"), RouteCancelItems(), TabSheet3);
    CBsnPOSUNena = NewCheckBox(QStringLiteral("CBsnPOSUNena"), QStringLiteral("AUT zrušit i posun"), TabSheet3);

    auto* cancelling = new QGridLayout;
    cancelling->addWidget(CheBsnNVena, 0, 0);
    cancelling->addWidget(CBsenzNV, 0, 1);
    cancelling->addWidget(CheBsnCESena, 1, 0);
    cancelling->addWidget(CBsenzCES, 1, 1);
    cancelling->addWidget(new QLabel(QStringLiteral("/SNx = spadova hrana"), TabSheet3), 1, 2);
    cancelling->addWidget(CBsnPOSUNena, 2, 0);
    // Stretch in the empty column 3 keeps columns 0-2 at their natural width.
    cancelling->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(TabSheet3);
    layout->addLayout(signalColumns);
    layout->addWidget(note);
    layout->addSpacing(6);
    layout->addLayout(cancelling);
    layout->addStretch(1);
    return TabSheet3;
}

// givenUp_ is cleared so that a result from an earlier use of the same dialog object does not
// carry over. The snapshot taken here is the baseline that ReplacedMeanwhile compares against.
// With a number outside the route range, no snapshot is taken.
void TCestaForm1::SetRoute(int routeNumber, const TRouteDef& route, int relay15Role, int relay16Role)
{
    route_ = route;
    givenUp_.reset();
    relay15Role_ = relay15Role;
    relay16Role_ = relay16Role;
    routeNumber_ = routeNumber;
    if (ConfigData::IsRouteNumber(routeNumber)) {
        // Route numbers are one-based: route 1 is element 0.
        givenRoute_ = config_.Routes()[static_cast<std::size_t>(routeNumber - 1)];
    }
    givenRoles_ = RelayRoles(config_);
    setWindowTitle(QStringLiteral("Konfigurace traťové cesty č.%1").arg(routeNumber));
}

// One writer at a time: the engine's timer keeps running behind this dialog, so a read from the
// module (or a file load) may replace the route while it is open. Writing then would put the older
// route over the new one.
bool TCestaForm1::ReplacedMeanwhile() const
{
    // A number outside the route range never counts as replaced. The roles compared come from the
    // configuration, not from the relay15Role and relay16Role passed to SetRoute.
    return ConfigData::IsRouteNumber(routeNumber_) &&
           (config_.Routes()[static_cast<std::size_t>(routeNumber_ - 1)] != givenRoute_ ||
            RelayRoles(config_) != givenRoles_);
}

// Both the typed route and the new one are someone's work: the user picks the one that stays, and
// the other is kept (the new one in its file or the module, the typed one in the history).
std::optional<bool> TCestaForm1::KeepTyped(const TRouteDef& typed)
{
    // Choose gives the position of the pressed button: 0 writes the typed route, 1 keeps the new
    // one, and any other answer decides nothing.
    const int answer =
        presenter_.Choose(this, MessageKind::Warning,
                          QStringLiteral("Cesta č.%1 byla mezitím změněna (načtení z modulu nebo ze souboru).\n\n"
                                         "Zapsat zadané hodnoty přes novou cestu, nebo ponechat novou cestu? "
                                         "Zadané hodnoty se pak uloží do historie modulu.")
                              .arg(routeNumber_),
                          {QStringLiteral("Zapsat zadané"), QStringLiteral("Ponechat novou")});
    if (answer == 0) {
        return true;
    }
    if (answer == 1) {
        // givenUp_ is filled before reject, so the caller can read GivenUp once the dialog has
        // ended rejected.
        givenUp_ = typed;
        reject();
        return false;
    }
    return std::nullopt;
}

// Spontaneous show events come from the window system; only a show requested by the program
// reloads the route.
void TCestaForm1::showEvent(QShowEvent* event)
{
    // A window system showing the dialog again (after another desktop, say) must not throw away
    // the entries.
    if (!event->spontaneous()) {
        FormShow();
    }
    QDialog::showEvent(event);
}

void TCestaForm1::FormShow()
{
    // The active tab stays as the user left it.
    ShowForm(LoadRouteForm(route_, relay15Role_, relay16Role_));
    // The R15 and R16 boxes still get their check marks, but they can be changed only when the
    // role makes the relay belong to routes.
    CBrele[Relay15]->setEnabled(RelayBelongsToRoutes(relay15Role_));
    CBrele[Relay16]->setEnabled(RelayBelongsToRoutes(relay16Role_));
    // setValue and setChecked emit signals only when the value changes, so the enabling rules are
    // applied explicitly for a route whose values equal the previous ones.
    SEkolejChange();
    CheBsnNVenaClick();
    CBsenzCESChange();
    SEnav1Change();
    SEnav2Change();
    // Typing starts in the first field of the tab shown, not on the tab bar.
    if (QWidget* page = PageC1->currentWidget()) {
        // Focus goes to the first enabled child that accepts Tab focus. When none does, focus
        // stays where it was.
        for (QWidget* child : page->findChildren<QWidget*>()) {
            if (child->focusPolicy() & Qt::TabFocus && child->isEnabled()) {
                child->setFocus();
                break;
            }
        }
    }
}

void TCestaForm1::ShowForm(const RouteForm& form)
{
    // In the order of loading: the repeat box of signal 1 looks at the signal and the list.
    SEtlac1->setValue(form.ButtonFrom);
    SEtlac2->setValue(form.ButtonTo);
    SEkolej->setValue(form.Track);
    CBvjezd->setChecked(form.EntryDirection);
    for (std::size_t k = 0; k < RGvyh.size(); ++k) {
        RGvyh[k]->SetItemIndex(form.SwitchItems[k]);
    }
    for (std::size_t k = 0; k < CBdet.size(); ++k) {
        CBdet[k]->setChecked(form.Detectors[k]);
        CBdetR[k]->setChecked(form.Detectors[k + DetectorsPerSide]);
    }
    for (std::size_t k = 0; k < CBrele.size(); ++k) {
        CBrele[k]->setChecked(form.Relays[k]);
    }
    ChBcestaENA->setChecked(form.TrainEnabled);
    ChBposunENA->setChecked(form.ShuntEnabled);
    CBox1navestREM->setCurrentIndex(form.NextSignalItem);
    SEnav1->setValue(form.Signal1);
    SEnav2->setValue(form.Signal2);
    CBox1navest->setCurrentIndex(form.Signal1CodeItem);
    CBox2navest->setCurrentIndex(form.Signal2CodeItem);
    CBopakNav1->setChecked(form.Signal1Repeat);
    CBopakNav2->setChecked(form.Signal2Repeat);
    CheBsnNVena->setChecked(form.AutoCancelSignal);
    CheBsnCESena->setChecked(form.AutoCancelRoute);
    CBsnPOSUNena->setChecked(form.AutoCancelShunt);
    CBsenzNV->setCurrentIndex(form.SignalCancelSensorItem);
    CBsenzCES->setCurrentIndex(form.RouteCancelSensorItem);
}

// This mirrors ShowForm field by field. Lists are read through ChosenItem, so typed text that
// names an item in another case counts as that item, and text naming no item reads as -1.
RouteForm TCestaForm1::ReadForm() const
{
    RouteForm form;
    form.ButtonFrom = SEtlac1->value();
    form.ButtonTo = SEtlac2->value();
    form.Track = SEkolej->value();
    form.EntryDirection = CBvjezd->isChecked();
    for (std::size_t k = 0; k < RGvyh.size(); ++k) {
        form.SwitchItems[k] = RGvyh[k]->ItemIndex();
    }
    for (std::size_t k = 0; k < CBdet.size(); ++k) {
        form.Detectors[k] = CBdet[k]->isChecked();
        form.Detectors[k + DetectorsPerSide] = CBdetR[k]->isChecked();
    }
    for (std::size_t k = 0; k < CBrele.size(); ++k) {
        form.Relays[k] = CBrele[k]->isChecked();
    }
    form.TrainEnabled = ChBcestaENA->isChecked();
    form.ShuntEnabled = ChBposunENA->isChecked();
    form.NextSignalItem = ChosenItem(CBox1navestREM);
    form.Signal1 = SEnav1->value();
    form.Signal2 = SEnav2->value();
    form.Signal1CodeItem = ChosenItem(CBox1navest);
    form.Signal2CodeItem = ChosenItem(CBox2navest);
    form.Signal1Repeat = CBopakNav1->isChecked();
    form.Signal2Repeat = CBopakNav2->isChecked();
    form.AutoCancelSignal = CheBsnNVena->isChecked();
    form.AutoCancelRoute = CheBsnCESena->isChecked();
    form.AutoCancelShunt = CBsnPOSUNena->isChecked();
    form.SignalCancelSensorItem = ChosenItem(CBsenzNV);
    form.RouteCancelSensorItem = ChosenItem(CBsenzCES);
    return form;
}

void TCestaForm1::BtOK1Click()
{
    // A number still being typed counts as it will once its field is left.
    for (SpinEdit* spin : {SEtlac1, SEtlac2, SEkolej, SEnav1, SEnav2}) {
        // interpretText commits the typed text. Without it, value() would return the last
        // committed number.
        spin->interpretText();
    }
    const RouteForm form = ReadForm();
    // FirstRefusal reports one rule at a time. The tab holding it is shown for the sequence and
    // signal tabs; for any other tab the current tab stays.
    if (const std::optional<RouteRefusal> refusal = FirstRefusal(form)) {
        if (refusal->Tab == RouteTab::Sequence) {
            PageC1->setCurrentWidget(TabSheet1);
        } else if (refusal->Tab == RouteTab::Signals) {
            PageC1->setCurrentWidget(TabSheet3);
        }
        // Whichever button the user presses, the entries stay for correcting.
        presenter_.Ask(
            this, MessageKind::Warning,
            QString::fromUtf8(refusal->Text.data(), static_cast<qsizetype>(refusal->Text.size())),
            refusal->Buttons == RefusalButtons::OkCancel ? MessageButtons::OkCancel : MessageButtons::Cancel);
        // The dialog never accepts here, whichever button the user presses.
        return;
    }
    const TRouteDef typed = RouteFromForm(form);
    // A result other than true covers two cases: the dialog already rejected with the typed route
    // kept in givenUp_, or the user decided nothing and the dialog stays open.
    if (ReplacedMeanwhile() && KeepTyped(typed) != true) {
        return;
    }
    // route_ changes only on this path, so Route() still returns the given route after a cancel or
    // a refusal.
    route_ = typed;
    accept();
}

void TCestaForm1::SEnav1Change()
{
    // Signal number 0 means no signal and disables its code list and repeat box. ReadForm still
    // reads their contents.
    const bool signal = SEnav1->value() != 0;
    CBox1navest->setEnabled(signal);
    CBopakNav1->setEnabled(signal);
}

void TCestaForm1::SEnav2Change()
{
    const bool signal = SEnav2->value() != 0;
    CBox2navest->setEnabled(signal);
    CBopakNav2->setEnabled(signal);
}

void TCestaForm1::SEkolejChange()
{
    // The check mark stays; without a track it is not written back.
    CBvjezd->setEnabled(SEkolej->value() != 0);
}

void TCestaForm1::CheBsnNVenaClick()
{
    // The sensor list can be edited only while automatic cancelling of the signal is checked; its
    // choice is read either way.
    CBsenzNV->setEnabled(CheBsnNVena->isChecked());
}

void TCestaForm1::CBsenzCESChange()
{
    // The route-cancelling sensor list and the shunt box can be edited only while CheBsnCESena is
    // checked.
    const bool cancelRoute = CheBsnCESena->isChecked();
    CBsenzCES->setEnabled(cancelRoute);
    CBsnPOSUNena->setEnabled(cancelRoute);
}

void TCestaForm1::CBopakNav1Click()
{
    // A repeat mark that RepeatAllowed rejects for this signal and next-signal item is cleared
    // straight away. Clearing it emits toggled again, but the box is then unchecked, so the
    // handler stops there.
    if (CBopakNav1->isChecked() && !RepeatAllowed(SEnav1->value(), ChosenItem(CBox1navestREM))) {
        CBopakNav1->setChecked(false);
    }
}

}  // namespace voskar
