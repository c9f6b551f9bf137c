/*
 * Keeps the settings in a QSettings INI file and turns its loose values into checked ones. The
 * constructor judges once whether the file is usable; the getters read through that verdict and
 * give a default for a missing or unfit value. The setters go straight to QSettings whatever the
 * verdict, so after a damaged file a getter still gives its default, even for a value just set.
 * Save forces the pending values out to the file and tells whether that worked.
 */
#include "settings/settings_store.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtGlobal>

namespace {

constexpr char kFileName[] = "velbrin.ini";

// Every key of the store, in one place.
constexpr char kSaveFolderKey[] = "conversion/saveFolder";
constexpr char kFormatKey[] = "conversion/format";
constexpr char kLyricsKey[] = "conversion/lyrics";
constexpr char kNameTemplateKey[] = "conversion/nameTemplate";
constexpr char kAccurateRipKey[] = "verify/accurateRip";
constexpr char kCtdbKey[] = "verify/ctdb";
constexpr char kDeEmphasisKey[] = "audio/deEmphasis";
constexpr char kImageModeKey[] = "conversion/imageMode";
constexpr char kImageAsWavKey[] = "conversion/imageAsWav";
constexpr char kJobsKey[] = "conversion/jobs";
constexpr char kDriveOffsetsGroup[] = "driveOffsets/";
constexpr char kLookUpOnOpenKey[] = "lookup/onOpen";
constexpr char kGnuDbEmailKey[] = "lookup/gnudbEmail";

// More encoders than this would only share the same cores.
constexpr int kMostJobs = 64;

constexpr char kTagModeKey[] = "tags/mode";

constexpr char kId3v1Tags[] = "id3v1";
constexpr char kFullTags[] = "full";

// A drive's name keeps its own key: a slash in it would open a group.
QString DriveOffsetKey(QString drive) {
  // The getter and the setter both build their key here, so they agree: "A/B 1" becomes
  // "driveOffsets/A_B 1".
  return QString::fromLatin1(kDriveOffsetsGroup) + drive.replace(QLatin1Char('/'), QLatin1Char('_'));
}

// Decodes the bytes and encodes them again: invalid UTF-8 turns into U+FFFD on the way, so a lone
// 0xFF comes back as three bytes and differs. Zeros and other control characters are valid UTF-8
// and need the second test.
bool IsText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return true;  // missing: nothing to be damaged
  const QByteArray bytes = file.readAll();
  if (QString::fromUtf8(bytes).toUtf8() != bytes) return false;
  return std::none_of(bytes.begin(), bytes.end(), [](char c) {
    // Where char is signed, the bytes of a multi-byte character (0x80 and up) would be negative
    // without this cast, count as below 0x20 and make the file look damaged.
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') || byte == 0x7F;
  });
}

void Warn(const QString& text) { qWarning("velbrin: %s", qUtf8Printable(text)); }

}  // namespace

QString SettingsStore::Folder() {
  // A variable set to an empty text counts as not set.
  const QString moved = qEnvironmentVariable("VELBRIN_CONFIG_DIR");
  if (!moved.isEmpty()) return moved;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/velbrin");
}

QString SettingsStore::FilePath() { return QDir(Folder()).filePath(QString::fromLatin1(kFileName)); }

SettingsStore::SettingsStore() : m_settings(FilePath(), QSettings::IniFormat) {
  const QString problem = FileProblem();
  if (problem.isEmpty()) return;
  // Both texts go in by one arg call, so that a "%2" inside the path is not taken for a
  // placeholder.
  Warn(QStringLiteral("the settings file %1 %2; using the defaults").arg(FilePath(), problem));
  m_bFileUsable = false;
}

// QSettings reads most garbage as keys of its own: a file that is not the
// UTF-8 text it writes counts as damaged too.
QString SettingsStore::FileProblem() const {
  // Asked first because IsText passes a file it cannot open.
  if (m_settings.status() == QSettings::AccessError) return QStringLiteral("cannot be read");
  if (m_settings.status() == QSettings::FormatError || !IsText(FilePath())) return QStringLiteral("is damaged");
  return QString();
}

// A missing key and an unusable file both give an invalid QVariant, which converts to an empty
// string or list; the getters take that as not set.
QVariant SettingsStore::Value(const char* key) const {
  return m_bFileUsable ? m_settings.value(QString::fromLatin1(key)) : QVariant();
}

QString SettingsStore::SaveFolder() const { return Value(kSaveFolderKey).toString(); }

void SettingsStore::SetSaveFolder(const QString& folder) { m_settings.setValue(kSaveFolderKey, folder); }

QStringList SettingsStore::Formats() const {
  // A value holding one plain string converts to a list of one name. The empty value that stands
  // for no formats thus becomes a list with one empty name, which has to be dropped.
  QStringList names = Value(kFormatKey).toStringList();
  names.removeAll(QString());
  return names;
}

// One name is written as the store wrote the single format before; none
// as an empty value.
void SettingsStore::SetFormats(const QStringList& names) {
  m_settings.setValue(kFormatKey, names.isEmpty() ? QVariant(QString()) : QVariant(names));
}

QString SettingsStore::NameTemplate() const { return Value(kNameTemplateKey).toString(); }

void SettingsStore::SetNameTemplate(const QString& nameTemplate) {
  m_settings.setValue(kNameTemplateKey, nameTemplate);
}

// Compares text because an INI value is read back from the file as a string; a bool set during
// this run converts to the same "true" or "false". Case counts: "True" or "1" brings the warning
// and the default.
bool SettingsStore::Flag(const char* key, bool byDefault) const {
  const QString text = Value(key).toString();
  if (text.isEmpty()) return byDefault;
  if (text == QStringLiteral("false")) return false;
  if (text == QStringLiteral("true")) return true;
  Warn(QStringLiteral("%1 in %2 is neither true nor false; using %3")
           .arg(QLatin1String(key), FilePath(), byDefault ? QStringLiteral("true") : QStringLiteral("false")));
  return byDefault;
}

bool SettingsStore::Lyrics() const { return Flag(kLyricsKey, false); }

void SettingsStore::SetLyrics(bool download) { m_settings.setValue(kLyricsKey, download); }

std::optional<int> SettingsStore::DriveOffset(const QString& drive) const {
  const QString key = DriveOffsetKey(drive);
  // The key is built at run time, so this goes past Value and has to check m_bFileUsable itself.
  const QString text = m_bFileUsable && !drive.isEmpty() ? m_settings.value(key).toString() : QString();
  if (text.isEmpty()) return std::nullopt;
  bool isNumber = false;
  // "-30" passes; "6.5" and numbers beyond an int do not. A stored 0 is an offset of its own,
  // distinct from nullopt.
  const int samples = text.toInt(&isNumber);
  if (isNumber) return samples;
  Warn(QStringLiteral("%1 in %2 is not a whole number of samples; using none").arg(key, FilePath()));
  return std::nullopt;
}

void SettingsStore::SetDriveOffset(const QString& drive, int samples) {
  m_settings.setValue(DriveOffsetKey(drive), samples);
}

bool SettingsStore::AccurateRip() const { return Flag(kAccurateRipKey, true); }

void SettingsStore::SetAccurateRip(bool lookUp) { m_settings.setValue(kAccurateRipKey, lookUp); }

bool SettingsStore::LookUpOnOpen() const { return Flag(kLookUpOnOpenKey, true); }

void SettingsStore::SetLookUpOnOpen(bool lookUp) { m_settings.setValue(kLookUpOnOpenKey, lookUp); }

bool SettingsStore::Ctdb() const { return Flag(kCtdbKey, true); }

void SettingsStore::SetCtdb(bool lookUp) { m_settings.setValue(kCtdbKey, lookUp); }

bool SettingsStore::DeEmphasis() const { return Flag(kDeEmphasisKey, false); }

void SettingsStore::SetDeEmphasis(bool undo) { m_settings.setValue(kDeEmphasisKey, undo); }

bool SettingsStore::ImageMode() const { return Flag(kImageModeKey, false); }

void SettingsStore::SetImageMode(bool oneFile) { m_settings.setValue(kImageModeKey, oneFile); }

bool SettingsStore::ImageAsWav() const { return Flag(kImageAsWavKey, false); }

void SettingsStore::SetImageAsWav(bool uncompressed) { m_settings.setValue(kImageAsWavKey, uncompressed); }

int SettingsStore::Jobs() const {
  const QString text = Value(kJobsKey).toString();
  if (text.isEmpty()) return 0;
  bool isNumber = false;
  const int jobs = text.toInt(&isNumber);
  // Both ends count: 0 and 64 pass, while "65", "-1" and "four" bring the warning and 0. SetJobs
  // does not check, so a number out of range is stored but refused here.
  if (isNumber && jobs >= 0 && jobs <= kMostJobs) return jobs;
  // %3 is left to a second call, as the arg form with several arguments takes only strings.
  Warn(QStringLiteral("%1 in %2 is not a number from 0 to %3; using 0 (one per core)")
           .arg(kJobsKey, FilePath())
           .arg(kMostJobs));
  return 0;
}

void SettingsStore::SetJobs(int jobs) { m_settings.setValue(kJobsKey, jobs); }

bool SettingsStore::Id3v1TagsOnly() const {
  const QString text = Value(kTagModeKey).toString();
  // An unset mode means full tags, without a warning.
  if (text.isEmpty() || text == QLatin1String(kFullTags)) return false;
  if (text == QLatin1String(kId3v1Tags)) return true;
  Warn(QStringLiteral("%1 in %2 is neither %3 nor %4; using %4").arg(kTagModeKey, FilePath(), kId3v1Tags, kFullTags));
  return false;
}

void SettingsStore::SetId3v1TagsOnly(bool only) {
  m_settings.setValue(kTagModeKey, QLatin1String(only ? kId3v1Tags : kFullTags));
}

QString SettingsStore::GnuDbEmail() const { return Value(kGnuDbEmailKey).toString(); }

void SettingsStore::SetGnuDbEmail(const QString& address) { m_settings.setValue(kGnuDbEmailKey, address); }

bool SettingsStore::Save() {
  m_settings.sync();
  // FormatError tells of parsing, not of writing: it may remain from a damaged file and does not
  // mean that this write failed.
  if (m_settings.status() != QSettings::AccessError) return true;
  Warn(QStringLiteral("cannot write the settings file %1").arg(FilePath()));
  return false;
}
