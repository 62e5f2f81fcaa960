// Feeds arbitrary bytes to the compressed sources. The first byte picks the case: the rest
// compressed properly (gzip in one or two members, or zstd) must read as the same lines as the
// plain text; the rest taken as a gzip or zstd stream as it stands (corrupt, cut, anything)
// must read to its end or stop with the stream's own error, and nothing else.
#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/Errors.h"
#include "source/text/BlockTextReader.h"
#include "source/text/ByteSource.h"

namespace {

using lumbrix::fuzz::Check;
using lumbrix::fuzz::FuzzFileName;

using namespace lumbrix;

void WriteFile(const std::string& fileName, const std::string& bytes) {
  std::FILE* file = std::fopen(fileName.c_str(), "wb");
  Check(file != nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

std::string Gzip(const std::string& text) {
  z_stream z{};
  Check(deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK);
  std::string out(deflateBound(&z, uLong(text.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = uInt(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  Check(deflate(&z, Z_FINISH) == Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string Zstd(const std::string& text) {
  std::string out(ZSTD_compressBound(text.size()), '\0');
  const std::size_t size = ZSTD_compress(out.data(), out.size(), text.data(), text.size(), 1);
  Check(!ZSTD_isError(size));
  out.resize(size);
  return out;
}

std::vector<std::string> Lines(const std::string& fileName, std::size_t blockSize) {
  TBlockTextReader reader(blockSize);
  reader.Open(fileName);
  std::vector<std::string> lines;
  while (reader.HasMoreLines()) {
    reader.ReadLine();
    lines.push_back(reader.CurrentLine());
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const int mode = data[0] % 5;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string plain = FuzzFileName("plain");
  WriteFile(plain, text);
  const std::string packed = plain + ".packed";
  switch (mode) {
    case 0:
      WriteFile(packed, Gzip(text));
      break;
    case 1:
      WriteFile(packed, Gzip(text.substr(0, text.size() / 2)) + Gzip(text.substr(text.size() / 2)));
      break;
    case 2:
      WriteFile(packed, Zstd(text));
      break;
    case 3:
      WriteFile(packed, std::string("\x1F\x8B", 2) + text);
      break;
    default:
      WriteFile(packed, std::string("\x28\xB5\x2F\xFD", 4) + text);
  }
  if (mode <= 2) {
    // UTF-16 text is decoded from its byte-order mark, which a compressed file also has.
    Check(Lines(packed, 7) == Lines(plain, 1 << 20));
    Check(ReadWholeSource(*OpenByteSource(packed)) == text);
  } else {
    try {
      Lines(packed, 5);
    } catch (const ESourceStreamError&) {
      // a stream that is cut or corrupt
    }
  }
  std::remove(packed.c_str());
  return 0;
}
