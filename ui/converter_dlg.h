#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "conversion/conversion.h"
#include "conversion/conversion_listener.h"
#include "core/output_format.h"
#include "lyrics/lyrics_server.h"
#include "metadata/chinese_script_converter.h"
#include "metadata/release_text.h"
#include "platform/disc_metadata.h"
#include "ui/dialog_units.h"

struct BatchSettings;
class CCdDrive;
class GridColumnFitter;
class CLinkLabel;
class CMSFlexGrid;
class DiscLookupTask;
struct DiscLookupResult;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class SettingsStore;

// Posts a run's progress report to the dialog's thread and returns at once.
void PostProgress(QObject* dialog, int kind, int value);

// What the dialog hears of its run, from the run's threads: every call is
// posted to the dialog's thread.
class DialogRunListener final : public ConversionListener {
 public:
  explicit DialogRunListener(QObject* dialog) : m_dialog(dialog) {}

  void OnProgress(int kind, int value) override { PostProgress(m_dialog, kind, value); }
  void OnPhase(ConversionPhase phase) override;
  void OnFinished(const ConversionReport& report) override;

 private:
  QObject* m_dialog;
};

// The main dialog: every input of a conversion, and its progress.
class CConverterDlg : public QDialog {
  Q_OBJECT

 public:
  // The dialog converts what drive opens; a conversion prepares the chosen
  // format's encoder from its row of formats; lyrics come from lyricsServer.
  CConverterDlg(CCdDrive& drive, FormatTable formats, LyricsServer lyricsServer, QWidget* parent = nullptr);
  ~CConverterDlg() override;

  // Initialises the dialog and runs it modally.
  int DoModal();
  // Restores the last conversion's settings, looks for the drives and reads
  // the last one's disc.
  void OnInitDialog();
  // Adds a disc image (.cue, .toc, .nrg) or an album image (a cue sheet, or
  // an audio file alone) to the drive list as if it were a drive, shown by
  // its file name, and selects it; its text fills the album and the rows.
  void OpenDiscImage(const QString& path);
  // An image that OnInitDialog opens once it has looked for the drives (the
  // program's argument).
  void OpenAtStart(const QString& path) { m_strStartupImage = path; }
  // Returns once the run, if one is running, has ended with its lyrics
  // downloads. The dialog never waits for it while it is open; the program
  // does before it ends, so that no file is cut short.
  void WaitForLyrics();
  // The run's report, on the dialog's thread.
  void OnConversionFinished(const ConversionReport& report);
  void OnConversionPhase(ConversionPhase phase);
  // The looked-up release a conversion started now would carry: the one the
  // user picked, or the only one found; none before a lookup found one.
  const std::optional<Release>& ChosenRelease() const { return m_release; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static constexpr int kStatusColumn = 3;  // of the grid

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
  // The controls below the disc's: the grid takes what the window has grown
  // by, the progress bar its width, and both move down with the bottom edge.
  void LayOutGrowingControls();
  // "选项": the one visible way to the window menu's items.
  void CreateOptionsButton();
  template <class Widget>
  Widget* Place(Widget* widget, int x, int y, int width, int height);
  void ShowMessage(const QString& text);
  void SetStatus(const QString& text);
  int AddDriveEntry(const QString& device, const QString& label);
  QString SelectedDevice() const;
  void EnableDriveChoice(bool enable);
  // The formats of the ticked boxes, in the table's order.
  std::vector<OutputFormat> TickedFormats() const;
  // The request the controls make; its formats are the ticked boxes', or
  // WAV for an image the WAV item asks for.
  ConversionRequest ReadConversionRequest() const;
  // What every run of the selected drive shares.
  ConversionRequest DriveRequest(bool verifyOnly) const;
  // Starts the run, or shows why it cannot start; true when it started.
  bool StartRun(ConversionRequest request);
  std::array<FormatBox, 4> FormatBoxes() const;
  // The save folder, formats and lyrics box of the last conversion started.
  void RestoreSettings();
  void StoreSettings(const std::vector<OutputFormat>& chosen) const;

  void OnSelchangeDrive();
  void OpenSelectedDrive();
  // Reads the open disc's text in the chosen encoding into the album name,
  // the rows and the status line.
  void ShowDiscText();
  // Shows the text in the album name and the rows. Kept typing: a cell the
  // user changed since the dialog last filled it keeps what was typed.
  void ShowText(const DiscMetadata& text, bool keepTyped);
  void ShowCell(int row, int col, const QString& text, bool keepTyped);
  // What the dialog last put in a title (col 1) or singer (col 2) cell.
  std::string& ShownCellText(int row, int col);
  // The disc's own text with the chosen release's over it.
  DiscMetadata DisplayedText() const;
  // The lookup of the open disc: by itself as it opens (when the menu item
  // says so), or by hand past the cache; one at a time.
  void CreateLookupActions();
  void StartLookup(bool refresh);
  void OnLookupFinished(const DiscLookupResult& result);
  void UseRelease(const Release& release, ReleaseFill fill);
  // "繁简转换": the grid's album, titles and singers, as they are shown.
  void CreateScriptConversionMenu();
  void OnConvertScript(ScriptConversion conversion);
  void CreateTextEncodingMenu();
  // "同时编码": how many tracks a conversion encodes at once.
  void CreateJobsMenu();
  void OnChooseJobs(int jobs);
  // The status cell of each track being read or encoded, from its record.
  void ShowRunningTracks();
  void OnChooseTextEncoding(const QString& encoding);
  // An iconv name as the encoding menu names it.
  static QString TextEncodingName(const std::string& encoding);
  // Every track back to "未完成", as before a run.
  void ResetStatuses();
  void CreateCoverAction();
  void OnChooseCover();
  // "文件名模板": how the tracks' files are named, kept in the settings.
  void CreateNameTemplateAction();
  void OnChooseNameTemplate();
  void OnOpenDiscImage();
  // A window of its own that converts the albums in these folders and
  // images together, starting from the dialog's choices.
  void OpenBatchQueue(const QStringList& paths);
  BatchSettings QueueSettings() const;
  void OnBrowse();
  void OnStartConversion();
  void OnConvertProgress(int kind, int value);
  // The context menu's AccurateRip items: the lookup on or off (kept in the
  // settings) and the verification of the selected disc without converting.
  void CreateVerificationActions();
  QAction* AddSettingAction(const QString& text, const QString& name, bool checked,
                            void (SettingsStore::*store)(bool));
  void OnVerifyDisc();
  // Each track's outcome and, when the database was asked, its verdict in
  // the status column.
  void ShowOutcomes(const ConversionReport& report);
  void EnableControlsForRun(bool running);
  // The context menu's tag mode, remembered in the settings at once.
  void CreateTagModeAction();
  void OnToggleId3v1Only(bool only);
  // The mode, and what the disc's text says of the album, for the tags.
  AlbumTags TagsOfAlbum() const;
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
  GridColumnFitter* m_columns = nullptr;
  QPushButton* m_btnOptions = nullptr;
  CCdDrive* m_pDrive = nullptr;
  bool m_bRunning = false;
  QString m_strStartupImage;
  QString m_strTextEncoding;  // iconv name chosen by the user; empty: detected
  QActionGroup* m_textEncodings = nullptr;
  QActionGroup* m_jobChoices = nullptr;
  int m_nJobs = 0;  // tracks encoded at once; 0: one per core
  QAction* m_actionId3v1Only = nullptr;
  AlbumTags m_discAlbumTags;  // of the open disc's text
  DiscMetadata m_discText;    // the open disc's own, in the chosen encoding
  // What the dialog last put in the album name and the rows (row n at n-1):
  // a cell that still shows it is not the user's.
  QString m_strShownAlbum;
  std::vector<ConversionInput::Track> m_shownRows;
  QString m_strDiscStatus;  // what the status line says of the open disc
  std::optional<Release> m_release;
  ReleaseFill m_releaseFill = ReleaseFill::FillEmpty;
  QAction* m_actionLookUpOnOpen = nullptr;
  std::unique_ptr<DiscLookupTask> m_lookup;  // the running one
  QString m_strCoverFile;  // chosen for the open disc or image; empty: the one found beside an image
  int m_nTrackCount = 0;
  std::set<int> m_failedTracks;  // of the running conversion
  QAction* m_actionAccurateRip = nullptr;
  QAction* m_actionCtdb = nullptr;
  QAction* m_actionDeEmphasis = nullptr;
  QAction* m_actionImageMode = nullptr;
  QAction* m_actionImageAsWav = nullptr;  // matters only while m_actionImageMode is ticked
  DialogRunListener m_listener{this};
  std::unique_ptr<Conversion> m_conversion;  // the running one
};
