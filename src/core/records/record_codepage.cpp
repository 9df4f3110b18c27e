#include "core/records/record_codepage.h"

#include <iconv.h>
#include <opencc/opencc.h>

#include <cerrno>

namespace records {

namespace {

// One iconv conversion descriptor, closed on destruction.
class IconvHandle {
 public:
  IconvHandle(const char* from, const char* to) : handle_(iconv_open(to, from)) {}
  ~IconvHandle() {
    if (valid()) iconv_close(handle_);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return handle_; }

 private:
  iconv_t handle_;
};

// One OpenCC converter, closed on destruction. Opened per conversion: Big5 records are rare and
// a private converter keeps the readers free of shared state.
class OpenccHandle {
 public:
  explicit OpenccHandle(const char* config) : handle_(opencc_open(config)) {}
  ~OpenccHandle() {
    if (valid()) opencc_close(handle_);
  }
  OpenccHandle(const OpenccHandle&) = delete;
  OpenccHandle& operator=(const OpenccHandle&) = delete;
  bool valid() const { return handle_ != reinterpret_cast<opencc_t>(-1); }
  opencc_t get() const { return handle_; }

 private:
  opencc_t handle_;
};

// Converts with `handle`; with `replaceInvalid` an invalid byte becomes "?" instead of failing.
std::optional<std::string> Run(const IconvHandle& handle, std::string_view text, bool replaceInvalid) {
  std::string out;
  char buffer[4096];
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t rc = iconv(handle.get(), &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
    if (!replaceInvalid) return std::nullopt;
    out += '?';
    ++in;
    --inLeft;
  }
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  iconv(handle.get(), nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, outPtr - buffer);
  return out;
}

}  // namespace

std::optional<std::string> ConvertEncoding(std::string_view text, const char* from, const char* to) {
  IconvHandle handle(from, to);
  if (!handle.valid()) return std::nullopt;
  return Run(handle, text, false);
}

std::optional<std::string> Big5ToSimplifiedGbk(std::string_view text) {
  std::optional<std::string> utf8 = ConvertEncoding(text, "BIG5", "UTF-8");
  if (!utf8) return std::nullopt;
  OpenccHandle converter("t2s.json");
  if (!converter.valid()) return std::nullopt;
  char* simplified = opencc_convert_utf8(converter.get(), utf8->data(), utf8->size());
  if (simplified == nullptr) return std::nullopt;
  std::string result(simplified);
  opencc_convert_utf8_free(simplified);
  return ConvertEncoding(result, "UTF-8", "GB18030");
}

std::string GbkToUtf8(std::string_view text) {
  IconvHandle handle("GB18030", "UTF-8");
  return handle.valid() ? Run(handle, text, true).value_or("") : std::string(text);
}

std::string Utf8ToGbk(std::string_view text) {
  IconvHandle handle("UTF-8", "GB18030");
  return handle.valid() ? Run(handle, text, true).value_or("") : std::string(text);
}

}  // namespace records
