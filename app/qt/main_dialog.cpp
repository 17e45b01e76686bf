/*
 * Shows the presenter's state in the widgets of a dialog template and runs the tests on a worker
 * thread. A press goes to the presenter; when that returns true, StartRun starts the worker, whose
 * status lines and result come back as queued calls. Presenter and widgets are therefore touched
 * on the dialog's thread alone and need no lock. After a change Render copies the state to the
 * widgets again, and the dialog refuses to close until the result has arrived.
 */
#include "app/qt/main_dialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include "app/diagnostics_run.h"
#include "app/qt/clip_player.h"
#include "app/resource_ids.h"
#include "platform/paths.h"

namespace {

// Control ids of dialog 179.
constexpr int kStepButton = 1148;
// The About dialog's button is looked up under this id as well.
constexpr int kCloseButton = 1;
constexpr int kClip = 1161;
constexpr int kMessage = 1159;
constexpr int kMessageIcon = 1162;
// Indexed by stage, as is kLineIcons below: both need kStages entries in the order of the
// presenter's lines.
constexpr int kLines[] = {1049, 1152, 1153, 1154};
constexpr int kLineIcons[] = {1155, 1156, 1157, 1158};
constexpr int kFrame = 1165;
constexpr int kLargePicture = 1163;
constexpr int kSmallPicture = 1166;
constexpr int kArrowIcon = 1168;
constexpr int kStatusList = 1147;

// Large pictures fill the frame's inside but for this many pixels.
constexpr int kLargePictureMargin = 13;

}  // namespace

// The presenter's text function refers to `resources`, so the library must outlive the dialog. A
// control that the template lacks is skipped at each lookup, and the rest still works.
MainDialog::MainDialog(const ResourceLibrary& resources, QWidget* parent)
    : TemplateDialog(resources, res::kMainDialog, parent),
      m_presenter([&resources](int id) { return resources.Text(id); }) {
  setWindowIcon(QIcon(Image(res::kProgramIcon)));
  // Shown in the task bar as the program's main window.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  // The report and About items: this host has no system menu to put them
  // in, so they are the dialog's own context menu.
  m_openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  addAction(separator);
  m_reportAction = new QAction(tr("Open run report"), this);
  // Stays disabled until OnRunFinished finds that the run wrote a page.
  m_reportAction->setEnabled(false);
  connect(m_reportAction, &QAction::triggered, this, &MainDialog::OpenReport);
  addAction(m_reportAction);
  const std::string about = m_presenter.AboutMenuText();
  if (!about.empty()) {
    auto* action = new QAction(QString::fromStdString(about), this);
    connect(action, &QAction::triggered, this, &MainDialog::ShowAbout);
    addAction(action);
  }

  if (auto* step = ItemAs<QPushButton>(kStepButton)) {
    connect(step, &QPushButton::clicked, this, &MainDialog::PressStep);
    // Where the step button was: the run's page one click away.
    m_reportButton = new QPushButton(tr("Open &report"), this);
    m_reportButton->setObjectName("openReport");
    // Push buttons in a QDialog are auto-default otherwise, and Enter could then open the report
    // instead of closing the dialog.
    m_reportButton->setAutoDefault(false);
    m_reportButton->setGeometry(step->geometry());
    m_reportButton->hide();
    connect(m_reportButton, &QPushButton::clicked, this, &MainDialog::OpenReport);
  }
  m_note = new QLabel(this);
  m_note->setObjectName("note");
  m_note->setWordWrap(true);
  // Lets the user copy the path of a report that could not be opened.
  m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_note->hide();
  // The template's height and button row are kept as fixed bases. ShowNote adds to these, not to
  // the current values, so repeated notes do not push the dialog ever further down.
  m_layoutHeight = height();
  if (auto* close = ItemAs<QPushButton>(kCloseButton)) m_buttonTop = close->y();
  if (auto* close = ItemAs<QPushButton>(kCloseButton))
    connect(close, &QPushButton::clicked, this, &MainDialog::reject);
  // Comes last, since Render uses the note label created above.
  Render();
}

MainDialog::~MainDialog() {
  // The worker reports to this object, so the thread must have ended before the members go. Queued
  // calls still waiting are dropped by Qt along with their receiver.
  if (m_worker) m_worker->wait();
}

void MainDialog::PressStep() {
  if (m_presenter.PressStep()) {
    // The cleared dialog with its disabled buttons is set up before the worker can post its first
    // line.
    Render();
    StartRun();
  } else {
    Render();
  }
}

void MainDialog::StartRun() {
  if (auto* clip = ItemAs<ClipPlayer>(kClip)) {
    const std::string path = platform::JoinPath(platform::CurrentDirectory(), "util\\cogs.avi");
    // The result is ignored: without a readable clip the run goes on, just without the animation.
    clip->Play(QString::fromStdString(path));
  }
  // Sink, error record and file names are locals of the worker, and only copies of the outcome
  // cross to the dialog's thread.
  m_worker = QThread::create([this] {
    DialogStatusSink sink(this);
    ErrorInfo errors;
    RunFiles files;
    const MRESULT result = RunDiagnostics(sink, errors, &files);
    // Queued from the same thread as the status lines and hence delivered after them, so the
    // verdict never overtakes the last line.
    QMetaObject::invokeMethod(
        this, [this, result, errors, page = files.report] { OnRunFinished(result, errors, page); },
        Qt::QueuedConnection);
  });
  // The thread object is deleted only once its function has returned.
  connect(m_worker, &QThread::finished, m_worker, &QObject::deleteLater);
  m_worker->start();
}

// On the worker thread: the line goes to the dialog's thread.
void MainDialog::OnStatusLine(const std::string& line) {
  // The line is captured by value, because the reference need not outlive this call while the
  // queued one runs later.
  QMetaObject::invokeMethod(
      this,
      [this, line] {
        m_presenter.UpdateStatus(line);
        Render();
        // Setting texts only schedules painting, and Qt would merge it when several lines are
        // waiting; painting at once gives each line its moment on screen.
        repaint();
        emit statusShown();
      },
      Qt::QueuedConnection);
}

void MainDialog::OnRunFinished(MRESULT result, const ErrorInfo& errors, const std::string& reportPath) {
  if (auto* clip = ItemAs<ClipPlayer>(kClip)) clip->Close();
  // Must precede the next two calls, which read the page path and the finished step from the
  // state.
  m_presenter.Finish(result, errors, reportPath);
  m_reportAction->setEnabled(!m_presenter.State().reportPage.empty());
  Render();
  if (auto* close = ItemAs<QPushButton>(kCloseButton)) {
    // Render has just enabled this button again; a disabled one could not take the focus. From
    // here on Enter closes the dialog.
    close->setFocus();
    close->setDefault(true);
  }
  if (auto* step = ItemAs<QPushButton>(kStepButton)) step->setDefault(false);
  emit statusShown();
  emit runFinished();
}

// Safe to repeat at any point, as widgets are set from the state and not changed relative to what
// they show. The status list is the exception and is only added to.
void MainDialog::Render() {
  const MainDialogState& state = m_presenter.State();
  if (auto* message = ItemAs<QLabel>(kMessage)) message->setText(QString::fromStdString(state.message));
  ShowImage(*this, kMessageIcon, state.messageIcon);
  for (int stage = 0; stage < MainDialogState::kStages; ++stage) {
    if (auto* line = ItemAs<QLabel>(kLines[stage])) line->setText(QString::fromStdString(state.lines[stage]));
    ShowImage(*this, kLineIcons[stage], state.lineIcons[stage]);
  }
  ShowLargePicture(state.largePicture);
  ShowImage(*this, kSmallPicture, state.smallPicture);
  ShowImage(*this, kArrowIcon, state.arrowIcon);

  const bool running = state.step == DialogStep::Running;
  if (auto* step = ItemAs<QPushButton>(kStepButton)) {
    step->setText(QString::fromStdString(state.stepButton));
    step->setVisible(state.stepButtonShown);
    step->setEnabled(state.stepButtonShown && !running);
  }
  if (auto* close = ItemAs<QPushButton>(kCloseButton)) {
    if (!state.closeButton.empty()) close->setText(QString::fromStdString(state.closeButton));
    close->setEnabled(!running);
  }
  if (m_reportButton) m_reportButton->setVisible(state.step == DialogStep::Finished && !state.reportPage.empty());
  std::string note = state.stopCause;
  // A run can both stop on an error and have a page that will not open; each message then gets its
  // own line.
  if (!state.reportNotOpened.empty()) note += (note.empty() ? "" : "\n") + state.reportNotOpened;
  ShowNote(note);
  if (auto* list = ItemAs<QListWidget>(kStatusList)) {
    // m_listed counts the lines already in the list: with 12 listed and 14 in the state, entries
    // 12 and 13 are added.
    for (; m_listed < state.statusLines.size(); ++m_listed)
      list->addItem(QString::fromStdString(state.statusLines[m_listed]));
  }
}

// The picture keeps its own width; its height is that of the frame's inside
// less a margin.
void MainDialog::ShowLargePicture(int id) {
  auto* label = ItemAs<QLabel>(kLargePicture);
  auto* frame = ItemAs<QGroupBox>(kFrame);
  if (!label || !frame) return;
  if (id == 0) {
    label->clear();
    return;
  }
  // The group box's own initStyleOption is protected, so the option is filled by hand. Title and
  // label flag matter, because the style takes the title's height off the contents.
  QStyleOptionGroupBox option;
  option.initFrom(frame);
  option.text = frame->title();
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  const QRect inside = frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, frame);
  const QPixmap picture = Image(id);
  // An inside height of 213 gives a picture 200 high. A frame lower than the margin would give a
  // negative height, so 1 is the least.
  const QPixmap scaled = picture.scaled(picture.width(), std::max(1, inside.height() - kLargePictureMargin),
                                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  label->setPixmap(scaled);
  label->resize(scaled.size());
}

// The note goes below the frame, across its width; the buttons and the
// dialog's bottom move down to make room for it.
void MainDialog::ShowNote(const std::string& text) {
  auto* frame = ItemAs<QGroupBox>(kFrame);
  // Render calls this for every status line, so an unchanged note returns before anything is
  // moved.
  if (!frame || m_note->text() == QString::fromStdString(text)) return;
  m_note->setText(QString::fromStdString(text));
  m_note->setVisible(!text.empty());
  const int gap = fontMetrics().height() / 2;
  // With a gap of 8 and text 32 high this is 40: the label gets 32, while buttons and bottom edge
  // move down by 40. An empty note gives 0 and restores the template's layout.
  const int noteHeight = text.empty() ? 0 : m_note->heightForWidth(frame->width()) + gap;
  m_note->setGeometry(frame->x(), frame->geometry().bottom() + gap, frame->width(), noteHeight - gap);
  // The buttons share one row in the layout.
  for (QPushButton* button : {ItemAs<QPushButton>(kStepButton), ItemAs<QPushButton>(kCloseButton), m_reportButton})
    if (button) button->move(button->x(), m_buttonTop + noteHeight);
  setFixedSize(width(), m_layoutHeight + noteHeight);
}

void MainDialog::OpenReport() {
  const std::string& page = m_presenter.State().reportPage;
  if (page.empty()) return;
  // False means that the desktop found no way to open the page; the note then shows its path.
  if (!m_openUrl(QUrl::fromLocalFile(QString::fromStdString(page)))) {
    m_presenter.ReportNotOpened();
    Render();
  }
}

void MainDialog::ShowAbout() {
  TemplateDialog about(Resources(), res::kAboutDialog, this);
  if (auto* ok = about.ItemAs<QPushButton>(kCloseButton)) connect(ok, &QPushButton::clicked, &about, &QDialog::accept);
  about.exec();
}

// Escape and the close button both arrive here, and during a run they do nothing.
void MainDialog::reject() {
  if (m_presenter.MayClose()) QDialog::reject();
}

void MainDialog::closeEvent(QCloseEvent* event) {
  if (m_presenter.MayClose()) {
    if (auto* clip = ItemAs<ClipPlayer>(kClip)) clip->Close();
    QDialog::closeEvent(event);
  } else {
    // Closing the window by its frame is refused during a run too, as the worker still reports to
    // this dialog.
    event->ignore();
  }
}
