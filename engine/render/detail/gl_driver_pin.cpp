#include "engine/render/detail/gl_driver_pin.h"

#if defined(__SANITIZE_ADDRESS__)
#define VL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VL_LEAK_CHECKED 1
#endif
#endif

#if defined(VL_LEAK_CHECKED)
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>
#include <vector>
#endif

namespace vl::detail {

void KeepGlDriverLoadedForLeakReports() {
#if defined(VL_LEAK_CHECKED)
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found) {
        const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        if (name.find("_dri.so") != std::string_view::npos || name.find("libgallium") != std::string_view::npos)
          static_cast<std::vector<std::string>*>(found)->emplace_back(name);
        return 0;
      },
      &drivers);
  // Outside the iteration, which holds the loader's lock. NOLOAD: only raises the flag of what is mapped;
  // the handle is never closed, by design.
  for (const std::string& driver : drivers) dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace vl::detail
