// Release feed addresses and manifests (see release_feed.h). Pure.
#include "updater/release_feed.h"

#include "updater/version_order.h"

namespace quill::updater {
namespace {

// The search restarts after the inserted text, so a replacement that contains `from` is not
// scanned again.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
}

Error bad(std::string message) { return Error{ErrorCode::kUpdate, std::move(message)}; }

// Only a string value counts; a missing key or another type gives nothing.
std::optional<std::string> text(const json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

// Each placeholder is replaced in its plain, upper-case and lower-case percent-encoded forms; e.g.
// "/{{target}}/{{arch}}?v={{current_version}}" with the defaults and version "0.2.0" becomes
// "/linux/x86_64?v=0.2.0".
std::string feedAddress(std::string_view pattern, const Target& target) {
  std::string address(pattern);
  const std::pair<std::string_view, std::string_view> fields[] = {{"current_version",
                                                                   target.currentVersion},
                                                                  {"target", target.os},
                                                                  {"arch", target.arch},
                                                                  {"bundle_type",
                                                                   target.bundleType}};
  for (const auto& [name, value] : fields) {
    replaceAll(address, "{{" + std::string(name) + "}}", value);
    replaceAll(address, "%7B%7B" + std::string(name) + "%7D%7D", value);
    replaceAll(address, "%7b%7b" + std::string(name) + "%7d%7d", value);
  }
  return address;
}

Result<Release> releaseFor(std::string_view body, const Target& target) {
  // Parsing without exceptions marks bad text as discarded instead of throwing.
  json manifest = json::parse(body, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object()) {
    return tl::unexpected(bad("Le flux des mises à jour n'a pas répondu par un manifeste JSON."));
  }
  Release release;
  auto version = text(manifest, "version");
  // The version must be a string that parseVersion accepts, so later comparisons can rely on it.
  if (!version || !parseVersion(*version)) {
    return tl::unexpected(bad("Le manifeste de mise à jour n'indique pas une version valide."));
  }
  release.version = *version;
  release.notes = text(manifest, "notes");
  release.pubDate = text(manifest, "pub_date");

  const json* entry = nullptr;
  // url and signature beside version mean the feed answered for one platform; otherwise the
  // platforms object is searched.
  if (manifest.contains("url") && manifest.contains("signature")) {
    entry = &manifest;
  } else if (auto platforms = manifest.find("platforms");
             platforms != manifest.end() && platforms->is_object()) {
    const std::string key = target.os + "-" + target.arch;
    // With the defaults the keys tried are "linux-x86_64-bin" and then "linux-x86_64"; the first
    // object found wins.
    for (const std::string& name : {key + "-" + target.bundleType, key}) {
      if (auto found = platforms->find(name); found != platforms->end() && found->is_object()) {
        entry = &*found;
        break;
      }
    }
    if (!entry) {
      return tl::unexpected(bad("Aucune version n'est publiée pour ce système (" + key +
                                ") dans le manifeste."));
    }
  } else {
    return tl::unexpected(bad("Le manifeste de mise à jour ne contient aucune plateforme."));
  }
  auto url = text(*entry, "url");
  auto signature = text(*entry, "signature");
  // Only non-empty strings are accepted, whichever entry was chosen.
  if (!url || url->empty() || !signature || signature->empty()) {
    return tl::unexpected(
        bad("Le manifeste de mise à jour n'indique pas l'adresse ou la signature."));
  }
  release.url = *url;
  release.signature = *signature;
  release.raw = std::move(manifest);
  return release;
}

}  // namespace quill::updater
