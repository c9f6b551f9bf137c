/*
 * Looks the open disc up and lets at most one release into the text a rip starts from.
 * LookUpDiscText asks LookupWanted first, has RunLookup query with the disc's table of contents,
 * then either takes the release the options chose through ChosenRelease or, without a choice, uses
 * a result that stands alone. ListReleases prints the list from the same RunLookup, whose
 * positions ChosenRelease counts in.
 */
#include "cli/release_lookup.h"

#include <cstdio>

#include "cli/rip_command.h"
#include "conversion/conversion_log.h"
#include "core/cd_drive.h"
#include "language/translated.h"
#include "metadata/disc_lookup.h"
#include "metadata/release_text.h"
#include "settings/settings_store.h"

namespace {

void Say(const std::string& message) { std::fprintf(stderr, "velbrin-rip: %s\n", message.c_str()); }

// Order matters: an explicit --lookup or --no-lookup settles it, then a chosen release needs a
// list to be found in, and only then do the disc and its text decide.
bool LookupWanted(const CCdDrive& drive, const RipOptions& options, const DiscMetadata& text) {
  if (options.discLookup) return *options.discLookup;
  if (options.releaseNumber || !options.releaseId.empty()) return true;
  return !IsImageDevice(drive.GetDeviceName()) || !NamesAnyTrack(text);
}

// The GnuDB address given is kept for later runs; without one, the kept one.
std::string GnuDbEmail(const RipOptions& options) {
  SettingsStore store;
  if (options.gnudbEmail.empty()) return store.GnuDbEmail().toStdString();
  store.SetGnuDbEmail(QString::fromStdString(options.gnudbEmail));
  store.Save();
  return options.gnudbEmail;
}

DiscLookupResult RunLookup(const CCdDrive& drive, const RipOptions& options) {
  LookupSettings settings = LookupSettings::Configured();
  settings.gnudbEmail = GnuDbEmail(options);
  settings.textEncoding = options.cueEncoding;
  Say(Translated("ReleaseLookup", "正在查询光盘信息（MusicBrainz、GnuDB）……"));
  DiscLookupResult result = DiscLookup(std::move(settings)).Run(OpenDiscToc(drive));
  Say(result.StatusText());
  return result;
}

// The release the options chose; refused when it is not among those found.
LookedUpText ChosenRelease(const DiscLookupResult& result, const RipOptions& options) {
  const std::vector<Release>& releases = result.releases;
  if (options.releaseNumber) {
    // The parser lets in no number below 1, so this cannot wrap: --release 3 reads index 2, which
    // is refused when only two releases were found.
    const auto index = static_cast<std::size_t>(*options.releaseNumber - 1);
    if (index < releases.size()) return {false, releases[index]};
    Say(Substituted(Translated("ReleaseLookup", "没有第 %1 个版本：共找到 %2 个"), {std::to_string(*options.releaseNumber), std::to_string(releases.size())}));
    return {true, std::nullopt};
  }
  for (const Release& release : releases) {
    if (release.releaseId == options.releaseId) return {false, release};
  }
  Say(Substituted(Translated("ReleaseLookup", "找到的版本中没有 %1"), {options.releaseId}));
  return {true, std::nullopt};
}

}  // namespace

LookedUpText LookUpDiscText(const CCdDrive& drive, const RipOptions& options, DiscMetadata& text) {
  if (!LookupWanted(drive, options, text)) return {};
  const DiscLookupResult result = RunLookup(drive, options);
  if (options.releaseNumber || !options.releaseId.empty()) {
    LookedUpText chosen = ChosenRelease(result, options);
    if (chosen.release) ApplyRelease(*chosen.release, text, ReleaseFill::ReplaceAll);
    return chosen;
  }
  if (std::optional<Release> only = result.OnlyRelease()) {
    // The user did not pick this release, so what the disc's own text says stays.
    ApplyRelease(*only, text, ReleaseFill::FillEmpty);
    return {false, std::move(only)};
  }
  // None found needs no message here, as RunLookup has already said the result's status.
  if (result.releases.size() > 1) {
    Say(Substituted(Translated("ReleaseLookup", "找到 %1 个版本，未使用其中任何一个：用 --list-releases 查看，再用 --release N 选择"),
                    {std::to_string(result.releases.size())}));
  }
  return {};
}

int ListReleases(const CCdDrive& drive, const RipOptions& options) {
  // Calls RunLookup without LookupWanted, so a listing queries whatever the disc's text holds.
  const std::vector<Release> releases = RunLookup(drive, options).releases;
  for (std::size_t i = 0; i < releases.size(); ++i) {
    const Release& release = releases[i];
    std::printf("%zu\t%s\t%s %s\n", i + 1, ReleaseSummary(release).c_str(), ReleaseSourceName(release.source),
                release.releaseId.c_str());
  }
  return releases.empty() ? EXIT_REFUSED : EXIT_ALL_WRITTEN;
}
