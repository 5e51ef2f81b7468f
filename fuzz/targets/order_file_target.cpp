#include <algorithm>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/fuzz_targets.h"
#include "store/order_file.h"

namespace zolm::fuzz {

// The input: the key width, the number of keys, the keys' bytes, then bytes
// that overwrite the pages of the built order (from offset 1024 on).
void order_file(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return;
  const int width = 1 + data[0];
  const std::size_t keys = static_cast<std::size_t>(data[1]) * 8;
  std::string_view rest = bytes_of(data + 2, size - 2);
  store::KeyList list(width);
  for (std::size_t i = 0; i < keys; ++i) {
    const std::size_t at = rest.empty() ? 0 : (i * 7) % rest.size();
    list.add(rest.substr(at, std::min<std::size_t>(static_cast<std::size_t>(width), rest.size() - at)),
             static_cast<std::uint32_t>(i + 1));
  }
  const std::string_view pages = rest.substr(std::min(rest.size(), keys / 2));

  FuzzServices s;
  try {
    std::unique_ptr<store::OrderFile> order =
        store::OrderFile::create(s.services, "o.ntx", store::OrderShape{"k", 'C', width, 0});
    if (!order) return;
    order->build(list);
    // Someone else's bytes over the pages: the order reads them back.
    const int fd = ::open("o.ntx", O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
      if (::pwrite(fd, pages.data(), pages.size(), 1024) < 0) std::abort();
      ::close(fd);
    }
    constexpr int kSteps = 20000;
    int steps = 0;
    for (auto r = order->first(); r && steps < kSteps; r = order->next()) ++steps;
    steps = 0;
    for (auto r = order->last(); r && steps < kSteps; r = order->previous()) ++steps;
    order->seek(rest.substr(0, std::min<std::size_t>(rest.size(), 300)));
    order->insert(rest.substr(0, std::min<std::size_t>(rest.size(), static_cast<std::size_t>(width))), 1);
    order->remove(list.size() > 0 ? list.key(0) : std::string_view(), 1);
    steps = 0;
    for (auto r = order->first(); r && steps < kSteps; r = order->next()) ++steps;
    order->close();
  } catch (const RunStop&) {
    // A read or write that offers nothing but Quit.
  }
}

}  // namespace zolm::fuzz
