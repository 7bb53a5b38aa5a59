// The bundle pack that the build embeds in the executable (see the generated .S file):
// its bytes sit in read-only data between two symbols. Only the executable links this.
#include <cstdint>

#include "bundle/bundle.h"

extern "C" const uint8_t qpk_ui_start[];
extern "C" const uint8_t qpk_ui_end[];

namespace quill::host {

std::string_view embeddedPack() {
  return {reinterpret_cast<const char*>(qpk_ui_start), size_t(qpk_ui_end - qpk_ui_start)};
}

}  // namespace quill::host
