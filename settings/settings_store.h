#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The one store of what a user expects to be remembered between runs, an INI
// file in the user's configuration folder. Every setting has a typed getter
// and setter here, and its key is "<subject>/<name>" in lower camel case
// (conversion/saveFolder); later settings join the same way.
//
// A file that cannot be read or is damaged gives the defaults, with a
// warning on standard error, for as long as the store lives; it is never a
// reason to stop. Save then writes what was set in its place.
class SettingsStore {
 public:
  SettingsStore();

  // $VELBRIN_CONFIG_DIR when set, else "velbrin" in the user's configuration
  // folder ($XDG_CONFIG_HOME, or ~/.config).
  static QString Folder();
  static QString FilePath();

  // The save folder of the last conversion; empty by default.
  QString SaveFolder() const;
  void SetSaveFolder(const QString& folder);
  // The names of the formats of the last conversion ("mp3", "phone-mp3",
  // "flac", "ape"), in the order of its files; none by default.
  QStringList Formats() const;
  void SetFormats(const QStringList& names);
  // How the files are named (core/file_name_template.h); empty by default:
  // the title alone.
  QString NameTemplate() const;
  void SetNameTemplate(const QString& nameTemplate);
  // Whether the last conversion downloaded lyrics; false by default.
  bool Lyrics() const;
  void SetLyrics(bool download);
  // Whether conversions look their disc up in the AccurateRip database;
  // true by default.
  bool AccurateRip() const;
  void SetAccurateRip(bool lookUp);
  // Whether conversions check their disc against the CUETools database;
  // true by default.
  bool Ctdb() const;
  void SetCtdb(bool lookUp);
  // Whether conversions undo the pre-emphasis of flagged tracks; false by default.
  bool DeEmphasis() const;
  void SetDeEmphasis(bool undo);
  // Whether conversions write the whole disc as one file with its cue sheet;
  // false by default.
  bool ImageMode() const;
  void SetImageMode(bool oneFile);
  // Whether that file is an uncompressed WAV rather than the chosen format;
  // false by default.
  bool ImageAsWav() const;
  void SetImageAsWav(bool uncompressed);

  // How many tracks a conversion encodes at once; 0 (the default) means one
  // per processor core.
  int Jobs() const;
  void SetJobs(int jobs);

  // Whether files get the GBK ID3v1 tag alone, for old players, rather than a
  // modern tag before it (tags/mode "id3v1" or "full"); false by default.
  bool Id3v1TagsOnly() const;
  void SetId3v1TagsOnly(bool only);
  // Whether the dialog looks a disc or an image up as it opens it; true by
  // default.
  bool LookUpOnOpen() const;
  void SetLookUpOnOpen(bool lookUp);

  // The read offset stored for a drive, named "vendor model", in samples
  // with AccurateRip's sign; none when none was stored or the stored one is
  // not a whole number (then with a warning), and for a drive without a name.
  std::optional<int> DriveOffset(const QString& drive) const;
  void SetDriveOffset(const QString& drive, int samples);

  // The e-mail address GnuDB is greeted with; empty (the default): GnuDB is
  // not asked.
  QString GnuDbEmail() const;
  void SetGnuDbEmail(const QString& address);

  // Writes what was set to the file: false, with a warning, when it cannot.
  bool Save();

 private:
  QString FileProblem() const;
  QVariant Value(const char* key) const;
  // A true/false value; byDefault when missing or neither, then with a warning.
  bool Flag(const char* key, bool byDefault) const;

  QSettings m_settings;
  bool m_bFileUsable = true;
};
