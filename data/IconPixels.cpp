// Build tool: writes the pixels of the window icon's PNG drawings as C++
// arrays, so that the program shows its icon without decoding a picture at
// every start. The PNGs stay the source (data/icons/render-pngs.sh makes
// them); this only changes their form.
//
// Usage: kanaroll_icon_pixels OUTPUT SIZE=PNG...
// OUTPUT defines, for each SIZE, kPixels<SIZE> (SIZE x SIZE pixels, row by
// row, as QImage::Format_ARGB32_Premultiplied holds them) and kPictures, the
// sizes in the order given with their pixels.
#include <QImage>
#include <QString>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT SIZE=PNG...\n", argv[0]);
    return 2;
  }
  std::string text =
      "// Generated from the icon's PNG drawings by kanaroll_icon_pixels; do not edit.\n";
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto equals = argument.find('=');
    const int size = equals == std::string::npos ? 0 : std::atoi(argument.substr(0, equals).c_str());
    const QString path = QString::fromStdString(argument.substr(equals + 1));
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (size <= 0 || image.isNull() || image.width() != size || image.height() != size) {
      std::fprintf(stderr, "%s: %s is no %d-pixel square picture\n", argv[0], argv[i], size);
      return 1;
    }
    sizes.push_back(size);
    text += "alignas(16) constexpr std::uint32_t kPixels";
    text += std::to_string(size);
    text += "[] = {";
    for (int y = 0; y < size; ++y) {
      const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
      text += "\n ";
      for (int x = 0; x < size; ++x) {
        char value[16];
        std::snprintf(value, sizeof value, " 0x%08x,", static_cast<unsigned>(line[x]));
        text += value;
      }
    }
    text += "\n};\n";
  }
  text += "constexpr IconPicture kPictures[] = {";
  for (int size : sizes) {
    char picture[64];
    std::snprintf(picture, sizeof picture, "{%d, kPixels%d}, ", size, size);
    text += picture;
  }
  text += "};\n";

  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << text;
  return out.good() ? 0 : 1;
}
