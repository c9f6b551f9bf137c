#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <set>
#include <vector>

#include "core/start_conversion.h"
#include "lyrics/lyrics_server.h"
#include "ui/dialog_units.h"

class CCdDrive;
class LyricsBatch;
class RipVerification;
class CLinkLabel;
class CMSFlexGrid;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The worker threads' progress poster, for the OnProgress slot: posts the
// report to the dialog's thread and returns at once.
void PostProgress(int kind, int value);

// The main dialog: every input of a conversion, and its progress.
class CConverterDlg : public QDialog {
  Q_OBJECT

 public:
  // Start prepares the chosen format's encoder from its row of formats;
  // lyrics come from lyricsServer.
  CConverterDlg(FormatTable formats, LyricsServer lyricsServer, QWidget* parent = nullptr);
  ~CConverterDlg() override;

  // Initialises the dialog and runs it modally.
  int DoModal();
  // Restores the last conversion's settings, looks for the drives, reads the
  // last one's disc and installs the progress poster.
  void OnInitDialog();
  // Adds a disc image (.cue, .toc, .nrg) or an album image (a cue sheet, or
  // an audio file alone) to the drive list as if it were a drive, shown by
  // its file name, and selects it; its text fills the album and the rows.
  void OpenDiscImage(const QString& path);
  // An image that OnInitDialog opens once it has looked for the drives (the
  // program's argument).
  void OpenAtStart(const QString& path) { m_strStartupImage = path; }
  // Returns once every lyrics download started so far has ended. The dialog
  // never waits for them while it is open; the program does before it ends,
  // so that no lyrics file is cut short.
  void WaitForLyrics();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // A format's box, in template order, and its name in the settings.
  struct FormatBox {
    QCheckBox* box;
    OutputFormat format;
    const char* settingsName;
  };

  void CreateControls();
  void CreateFormatBoxes();
  void CreateDiscControls();
  void CreateTrackControls();
  template <class Widget>
  Widget* Place(Widget* widget, int x, int y, int width, int height);
  void ShowMessage(const QString& text);
  void SetStatus(const QString& text);
  int AddDriveEntry(const QString& device, const QString& label);
  QString SelectedDevice() const;
  void EnableDriveChoice(bool enable);
  ConversionInput ReadConversionInput() const;
  std::array<FormatBox, 4> FormatBoxes() const;
  // The save folder, format and lyrics box of the last conversion started.
  void RestoreSettings();
  void StoreSettings(OutputFormat chosen) const;

  void OnSelchangeDrive();
  void OpenSelectedDrive();
  // Reads the open disc's text in the chosen encoding into the album name,
  // the rows and the status line.
  void ShowDiscText();
  void CreateTextEncodingMenu();
  // "同时编码": how many tracks a conversion encodes at once.
  void CreateJobsMenu();
  void OnChooseJobs(int jobs);
  // The status cell of each track being read or encoded, from its record.
  void ShowRunningTracks();
  void OnChooseTextEncoding(const QString& encoding);
  void OnOpenDiscImage();
  void OnCheckFormat(QCheckBox* box);
  void OnBrowse();
  void OnStartConversion();
  void OnConvertProgress(int kind, int value);
  // The context menu's AccurateRip items: the lookup on or off (kept in the
  // settings) and the verification of the selected disc without converting.
  void CreateVerificationActions();
  // Checksums and peaks of the run about to start, and its lookup when asked.
  void BeginVerification(bool lookUp);
  void OnVerifyDisc();
  // Ends the run once both the rip and the lookup have ended: verdicts in
  // the status column, the log of a conversion, the controls back.
  void FinishRunWhenVerified();
  void ShowVerdicts();
  void WriteRipLogOfRun();
  void OnClickGrid();
  void PlaceCellEditor();
  void OnScrollGrid();
  void OnKillfocusCellEdit();
  void OnLinkClicked();
  void OnAbout();
  void FillTrackGrid(int n);

  std::vector<OutputFormatRow> m_formats;
  LyricsServer m_lyricsServer;
  DialogUnits m_units;
  int m_nEditCol = -1;
  int m_nEditRow = -1;
  CLinkLabel* m_link = nullptr;
  QLineEdit* m_editSavePath = nullptr;
  QLineEdit* m_editAlbum = nullptr;
  QCheckBox* m_checkLyrics = nullptr;
  QCheckBox* m_checkApe = nullptr;
  QCheckBox* m_checkFlac = nullptr;
  QCheckBox* m_checkPhoneMp3 = nullptr;
  QCheckBox* m_checkWma = nullptr;
  QCheckBox* m_checkMp3 = nullptr;
  QLineEdit* m_editCell = nullptr;
  QComboBox* m_comboDrive = nullptr;
  QPushButton* m_btnOpenImage = nullptr;
  QPushButton* m_btnStart = nullptr;
  QProgressBar* m_progress = nullptr;
  QLineEdit* m_editStatus = nullptr;
  CMSFlexGrid* m_grid = nullptr;
  CCdDrive* m_pDrive = nullptr;
  bool m_bRunning = false;
  QString m_strStartupImage;
  QString m_strTextEncoding;  // iconv name chosen by the user; empty: detected
  QActionGroup* m_textEncodings = nullptr;
  QActionGroup* m_jobChoices = nullptr;
  int m_nJobs = 0;  // tracks encoded at once; 0: one per core
  int m_nTrackCount = 0;
  std::set<int> m_failedTracks;  // of the running conversion
  std::vector<std::shared_ptr<LyricsBatch>> m_lyricsBatches;
  QAction* m_actionAccurateRip = nullptr;
  std::unique_ptr<RipVerification> m_verification;  // of the running or last run
  bool m_bVerifyOnly = false;  // the run converts nothing
  bool m_bRipEnded = false;
  std::string m_strLogPath;  // of the running conversion
  std::vector<std::string> m_trackFiles;  // of the running conversion, index track - 1
};
