// Pictures drawn in the terminal by libchafa: sixels, kitty or iTerm2
// images where the terminal takes them, coloured blocks everywhere else.
#include "machine/picture.h"

#include <chafa.h>

#include <string_view>

namespace rw::machine {

namespace {

// Searches a NULL-terminated array of "NAME=value" strings. The '=' must come right after the
// name, so TERMX=... does not count as TERM. A variable that is missing and one that is set to
// nothing both give an empty view.
std::string_view envValue(char** environment, std::string_view name) {
  if (!environment) return {};
  for (char** e = environment; *e; ++e) {
    std::string_view entry(*e);
    if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=')
      return entry.substr(name.size() + 1);
  }
  return {};
}

}  // namespace

PictureMode pictureModeFor(char** environment) {
  const std::string_view term = envValue(environment, "TERM");
  // rfind(x, 0) == 0 tests for a prefix, so TERM=screen-256color or any TMUX value selects blocks
  // without consulting chafa.
  if (!envValue(environment, "TMUX").empty() || term.rfind("screen", 0) == 0 || term.rfind("tmux", 0) == 0 ||
      term == "linux")
    return PictureMode::kBlocks;
  ChafaTermDb* db = chafa_term_db_get_default();
  ChafaTermInfo* info = chafa_term_db_detect(db, environment);
  PictureMode mode = PictureMode::kBlocks;
  // Kitty is preferred over iTerm2, and iTerm2 over sixels, when the terminal offers more than
  // one.
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
    mode = PictureMode::kKitty;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
    mode = PictureMode::kIterm2;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS))
    mode = PictureMode::kSixels;
  chafa_term_info_unref(info);
  return mode;
}

std::string renderPicture(const Picture& p, int cols, int rows, PictureMode mode, int colours, char** environment) {
  // The buffer must hold exactly width * height * 3 bytes: a 4 x 2 picture needs 24. Anything else
  // draws nothing.
  if (p.width < 1 || p.height < 1 || cols < 1 || rows < 1 ||
      p.rgb.size() != static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3)
    return {};
  // Cells are about twice as high as wide: the picture keeps its shape.
  gint width = cols, height = rows;
  // width and height start as the cell bounds and are shrunk so the picture keeps its proportions;
  // 0.5 is a cell's width over its height.
  chafa_calc_canvas_geometry(p.width, p.height, &width, &height, 0.5f, FALSE, FALSE);

  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, width, height);
  // 16777216 (1 << 24) or more colours gives true colour, 256 or more gives the 256-colour
  // palette, and anything less gives 16 colours.
  chafa_canvas_config_set_canvas_mode(config, colours >= (1 << 24) ? CHAFA_CANVAS_MODE_TRUECOLOR
                                              : colours >= 256     ? CHAFA_CANVAS_MODE_INDEXED_256
                                                                   : CHAFA_CANVAS_MODE_INDEXED_16);
  ChafaPixelMode pixelMode = CHAFA_PIXEL_MODE_SYMBOLS;
  if (mode == PictureMode::kSixels) pixelMode = CHAFA_PIXEL_MODE_SIXELS;
  if (mode == PictureMode::kKitty) pixelMode = CHAFA_PIXEL_MODE_KITTY;
  if (mode == PictureMode::kIterm2) pixelMode = CHAFA_PIXEL_MODE_ITERM2;
  chafa_canvas_config_set_pixel_mode(config, pixelMode);
  // In pixel modes each cell is taken as 10 x 20 pixels, the same 1:2 shape assumed above.
  if (pixelMode != CHAFA_PIXEL_MODE_SYMBOLS) chafa_canvas_config_set_cell_geometry(config, 10, 20);
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_HALF |
                                                                     CHAFA_SYMBOL_TAG_SPACE));
  chafa_canvas_config_set_symbol_map(config, symbols);

  ChafaCanvas* canvas = chafa_canvas_new(config);
  // A rowstride of width * 3 means rows are packed with no padding.
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, p.rgb.data(), p.width, p.height, p.width * 3);
  // Blocks need only colours, which every terminal takes in the xterm form;
  // images need the terminal's own sequences.
  ChafaTermDb* db = chafa_term_db_get_default();
  // Block output uses the fallback info because it needs only xterm colour sequences; image modes
  // detect the terminal so its own image sequences are used.
  ChafaTermInfo* info = mode == PictureMode::kBlocks || !environment ? chafa_term_db_get_fallback_info(db)
                                                                    : chafa_term_db_detect(db, environment);
  GString* out = chafa_canvas_print(canvas, info);
  // The bytes are copied out before the GString is freed; the chafa objects are then released.
  std::string bytes(out->str, out->len);
  g_string_free(out, TRUE);
  chafa_term_info_unref(info);
  chafa_canvas_unref(canvas);
  chafa_symbol_map_unref(symbols);
  chafa_canvas_config_unref(config);
  return bytes;
}

}  // namespace rw::machine
