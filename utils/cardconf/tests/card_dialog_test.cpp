/*
 * Runs the dialog, its settings and RunCardConf against a registry file in a temporary folder.
 * Results are checked in the widgets, in the registry and in the file's text. Two helpers keep
 * modal windows from blocking a test: RecordingDialog collects the messages of accept(), and
 * CloseModalOpenedBy closes a window from inside that window's own event loop. The translation
 * test and the screenshots load their translators from the program's resources.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <optional>

#include "testsupport/temp_folder.h"
#include "utils/cardconf/about_box.h"
#include "utils/cardconf/app.h"
#include "utils/cardconf/card_dialog.h"
#include "utils/cardconf/card_settings.h"
#include "utils/cardconf/texts.h"

namespace {

using TextFunction = QString (*)();
// A text function added to texts.h belongs here too, or its translations go unchecked.
const TextFunction kAllTexts[] = {
    cardconf::texts::Title,    cardconf::texts::AboutItem,    cardconf::texts::Autodetect,
    cardconf::texts::OnlyOnWindowsNt, cardconf::texts::InvalidSystem, cardconf::texts::RestartNeeded,
    cardconf::texts::NotSaved, cardconf::texts::IoLabel,      cardconf::texts::IrqLabel,
    cardconf::texts::AboutTitle, cardconf::texts::AboutVersion, cardconf::texts::AboutNotice};

// Records the messages instead of showing them.
class RecordingDialog : public cardconf::CardDialog {
 public:
  using CardDialog::CardDialog;
  QStringList messages;

 protected:
  // The base class would run a modal message box here, and accept() would not return until someone
  // closed it.
  void ShowMessage(QMessageBox::Icon, const QString& text) override { messages << text; }
};

struct ModalSeen {
  QString title;
  QString text;
  bool isAboutBox = false;
};

// Runs `opener`, which shows a modal window, and closes that window at once.
ModalSeen CloseModalOpenedBy(const std::function<void()>& opener) {
  ModalSeen seen;
  // Queued before the opener runs: the exec() inside the opener starts an event loop, which fires
  // this timer while the window is up. Without a modal dialog, `seen` keeps its empty defaults.
  QTimer::singleShot(0, [&] {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal) return;
    seen.title = modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) seen.text = box->text();
    seen.isAboutBox = qobject_cast<cardconf::AboutBox*>(modal) != nullptr;
    modal->done(QDialog::Rejected);
  });
  opener();
  return seen;
}

// A failing QVERIFY leaves only this function, which must return void for it; the calling test is
// marked as failed but goes on.
void SaveScreenshot(QWidget& widget, const QString& name) {
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  const QString path = QStringLiteral(CARDCONF_SCREENSHOT_DIR "/") + name + ".png";
  QVERIFY2(widget.grab().save(path), qPrintable(path));
}

}  // namespace

class CardDialogTest : public QObject {
  Q_OBJECT

 private:
  std::optional<std::string> Stored() {
    return m_registry->ReadString(cardconf::kDeviceKey, cardconf::kValueName);
  }
  // Creates the key first, because a test may call this before any CardSettings exists, whose
  // constructor would otherwise do it.
  void Store(const char* value) {
    QVERIFY(m_registry->CreateKey(cardconf::kDeviceKey));
    QVERIFY(m_registry->WriteString(cardconf::kDeviceKey, cardconf::kValueName, value));
  }

  // Declared before the registry, so the folder is removed only after the registry object is gone.
  std::unique_ptr<TempFolder> m_folder;
  std::unique_ptr<platform::RegistryFile> m_registry;

 private slots:
  // QtTest calls this before each test function and data row, so no stored value carries over.
  void init() {
    m_folder = std::make_unique<TempFolder>();
    m_registry = std::make_unique<platform::RegistryFile>(*m_folder / "registry.txt");
  }

  void everyListedLanguageHasEveryText_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("autodetect");
    const char* rows[][3] = {
        {"Chinese (Taiwan)", "zh_TW", "自動偵測"},     {"Chinese (PRC)", "zh_CN", "自动检测"},
        {"German", "de_DE", "Automatisch erkennen"},  {"German (Switzerland)", "de_CH", "Automatisch erkennen"},
        {"German (Austria)", "de_AT", "Automatisch erkennen"}, {"English (US)", "en_US", "Autodetect"},
        {"Spanish (traditional sort)", "es_ES", "Detección automática"},
        {"Spanish (Mexico)", "es_MX", "Detección automática"},
        {"Spanish (modern sort)", "es_ES", "Detección automática"},
        {"French", "fr_FR", "Détection automatique"}, {"French (Belgium)", "fr_BE", "Détection automatique"},
        {"French (Canada)", "fr_CA", "Détection automatique"},
        {"French (Switzerland)", "fr_CH", "Détection automatique"},
        {"Italian", "it_IT", "Rilevamento automatico"}, {"Italian (Switzerland)", "it_CH", "Rilevamento automatico"},
        {"Japanese", "ja_JP", "自動検出"},             {"Korean", "ko_KR", "자동 감지"},
        {"Dutch", "nl_NL", "Automatisch detecteren"}, {"Dutch (Belgium)", "nl_BE", "Automatisch detecteren"},
        {"Portuguese (Brazil)", "pt_BR", "Detecção automática"},
        {"Portuguese (Portugal)", "pt_PT", "Deteção automática"}, {"Russian", "ru_RU", "Автоопределение"}};
    for (const auto& row : rows) QTest::newRow(row[0]) << QString(row[1]) << QString::fromUtf8(row[2]);
  }

  void everyListedLanguageHasEveryText() {
    QFETCH(QString, locale);
    QFETCH(QString, autodetect);
    QStringList sources;
    // Taken before a translator is installed, so these are the English source texts that serve as
    // lookup keys.
    for (TextFunction text : kAllTexts) sources << text();
    QTranslator translator;
    const bool english = locale == "en_US";
    // For English load() has to fail: there is no translation to find, and the source texts are
    // used as they are.
    QCOMPARE(translator.load(QLocale(locale), "cardconf", "_", ":/i18n"), !english);
    if (!english) {
      for (const QString& source : sources)
        QVERIFY2(!translator.translate("cardconf", source.toUtf8()).isEmpty(), qPrintable(source));
      // The translator's destructor removes it again at the end of the row, so the next row starts
      // from the source texts.
      QCoreApplication::installTranslator(&translator);
    }
    QCOMPARE(cardconf::texts::Autodetect(), autodetect);
  }

  void opensOnTheStoredValue_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("io");
    QTest::addColumn<QString>("irq");
    // A null string stands for no stored value; the test then skips Store.
    QTest::newRow("missing") << QString() << "Autodetect"
                             << "7";
    QTest::newRow("/IRQ=10;") << "/IRQ=10;"
                              << "Autodetect"
                              << "10";
    QTest::newRow("/IRQ=5; /IO=0x300") << "/IRQ=5; /IO=0x300"
                                       << "0300-031f"
                                       << "5";
    // Without the semicolon the value has 6 characters, not 7 or 8, so its IRQ is not read and the
    // default 7 shows.
    QTest::newRow("/IRQ=5") << "/IRQ=5"
                            << "Autodetect"
                            << "7";
  }

  void opensOnTheStoredValue() {
    QFETCH(QString, stored);
    QFETCH(QString, io);
    QFETCH(QString, irq);
    if (!stored.isNull()) Store(stored.toUtf8().constData());
    cardconf::CardSettings settings(*m_registry, "Autodetect");
    cardconf::CardDialog dialog(settings);
    QCOMPARE(dialog.IoList()->currentText(), io);
    QCOMPARE(dialog.IrqList()->currentText(), irq);
    // The autodetect text and 2032 ranges, from 0200 to ffe0 in steps of 20 hexadecimal.
    QCOMPARE(dialog.IoList()->count(), 2033);
    QCOMPARE(dialog.IrqList()->count(), 7);
  }

  void okWithoutChangeWritesNothingAndSaysNothing() {
    cardconf::CardSettings settings(*m_registry, "Autodetect");
    RecordingDialog dialog(settings);
    // Read after the settings exist: their constructor creates the key, which is not a change made
    // by OK.
    const std::string before = m_folder->Read("registry.txt");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.messages.isEmpty());
    QCOMPARE(m_folder->Read("registry.txt"), before);
  }

  void okAfterAChangeStoresAndAsksForARestart() {
    Store("/IRQ=10;");
    cardconf::CardSettings settings(*m_registry, "Autodetect");
    RecordingDialog dialog(settings);
    dialog.IrqList()->setCurrentText("7");
    dialog.accept();
    QCOMPARE(dialog.messages, QStringList{cardconf::texts::RestartNeeded()});
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // IRQ 7 with autodetect is the default, kept by deleting the value rather than by writing
    // "/IRQ=7;".
    QCOMPARE(Stored(), std::nullopt);

    // New settings read the registry again and find no value, so only the range differs from the
    // defaults.
    cardconf::CardSettings again(*m_registry, "Autodetect");
    RecordingDialog second(again);
    second.IoList()->setCurrentText("0340-035f");
    second.accept();
    QCOMPARE(Stored(), std::optional<std::string>("/IRQ=7; /IO=0x340"));
  }

  void cancelWritesNothing() {
    Store("/IRQ=10;");
    cardconf::CardSettings settings(*m_registry, "Autodetect");
    RecordingDialog dialog(settings);
    dialog.IrqList()->setCurrentText("5");
    dialog.reject();
    QCOMPARE(Stored(), std::optional<std::string>("/IRQ=10;"));
    QVERIFY(dialog.messages.isEmpty());
  }

  void aRefusedChangeIsReportedAndTheDialogStaysOpen() {
    cardconf::CardSettings settings(*m_registry, "Autodetect");
    RecordingDialog dialog(settings);
    // Shown so that isVisible() below can tell an open dialog from a closed one.
    dialog.show();
    // Damaged only after the settings were loaded, so the refusal comes from the write in
    // accept().
    m_folder->Write("registry.txt", "damaged\n");
    dialog.IrqList()->setCurrentText("11");
    dialog.accept();
    QCOMPARE(dialog.messages, QStringList{cardconf::texts::NotSaved()});
    QVERIFY(dialog.isVisible());
    QCOMPARE(m_folder->Read("registry.txt"), std::string("damaged\n"));
  }

  void theMenuOpensTheAboutBox() {
    cardconf::CardSettings settings(*m_registry, "Autodetect");
    cardconf::CardDialog dialog(settings);
    QCOMPARE(dialog.contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction*> actions = dialog.actions();
    QCOMPARE(actions.size(), 2);
    QVERIFY(actions[0]->isSeparator());
    QCOMPARE(actions[1]->text(), QString("&About ZQ Resource Settings..."));
    // trigger() runs ShowAbout directly and returns only when the box is closed, which the queued
    // timer does.
    ModalSeen seen = CloseModalOpenedBy([&] { actions[1]->trigger(); });
    QVERIFY(seen.isAboutBox);
    QCOMPARE(seen.title, QString("About ZQ Resource Settings"));

    cardconf::AboutBox about;
    QStringList lines;
    for (QLabel* label : about.findChildren<QLabel*>())
      if (!label->text().isEmpty()) lines << label->text();
    QVERIFY(lines.contains("ZQ Resource Settings"));
    QVERIFY(lines.contains("Version 1.5 for the ZQ K7350 card"));
  }

  void otherSystemsAreRefused() {
    platform::OsVersion windows95{platform::OsPlatform::Windows9x, 4, 0, 950, "Windows 95"};
    int exitCode = 0;
    ModalSeen seen = CloseModalOpenedBy([&] { exitCode = cardconf::RunCardConf(windows95, *m_registry); });
    QCOMPARE(seen.title, QString("Invalid Operating System"));
    QCOMPARE(seen.text, QString("ZQ Resource Settings can only be used in Windows NT."));
    QCOMPARE(exitCode, 1);
    // A missing file also reads as empty. The refusal comes before CardSettings would create the
    // key.
    QVERIFY(m_folder->Read("registry.txt").empty());
  }

  void windowsNtShowsTheDialog() {
    // Starts at 1, so the 0 below comes from RunCardConf, which returns it although the dialog is
    // closed as rejected.
    int exitCode = 1;
    ModalSeen seen = CloseModalOpenedBy(
        [&] { exitCode = cardconf::RunCardConf(platform::GetOsVersion(), *m_registry); });
    QCOMPARE(seen.title, QString("ZQ Resource Settings"));
    QCOMPARE(exitCode, 0);
  }

  // Pictures for a person to look at, in the build folder.
  void screenshots() {
    Store("/IRQ=10; /IO=0x340");
    {
      cardconf::CardSettings settings(*m_registry, "Autodetect");
      cardconf::CardDialog dialog(settings);
      SaveScreenshot(dialog, "cardconf_dialog");
      cardconf::AboutBox about;
      SaveScreenshot(about, "cardconf_about");
    }
    for (const char* locale : {"de_DE", "ru_RU", "ko_KR", "zh_TW"}) {
      QTranslator translator;
      QVERIFY(translator.load(QLocale(locale), "cardconf", "_", ":/i18n"));
      QCoreApplication::installTranslator(&translator);
      // Created after the translator is installed, since the settings and the dialog take their
      // texts when constructed.
      cardconf::CardSettings settings(*m_registry, cardconf::texts::Autodetect().toStdString());
      cardconf::CardDialog dialog(settings);
      // The stored range 0340 would be shown otherwise; item 0 puts the translated autodetect text
      // in the picture.
      dialog.IoList()->setCurrentIndex(0);
      SaveScreenshot(dialog, QString("cardconf_dialog_") + locale);
      QCoreApplication::removeTranslator(&translator);
    }
  }
};

QTEST_MAIN(CardDialogTest)
#include "card_dialog_test.moc"
