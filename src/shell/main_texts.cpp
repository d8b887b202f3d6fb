/*
 * Copies the option, info-page and place-label texts out of the message table into MainTexts, and
 * empties each message once it has been copied. applyF1Mode then rewrites F1 to F10 in the table
 * and in the option lines.
 */
#include "shell/main_texts.h"

#include "common/text.h"

namespace rw::shell {

using common::fitText;

void fillMainTexts(common::MessageTable& msg, MainTexts& t) {
  // The relationship labels (948-952) stay in the table: the entry screens
  // show them.
  for (int n = 2; n <= 24; ++n) {
    t.infoPage1[static_cast<size_t>(n)] = fitText(msg(n + 911), 78);
    msg.clear(n + 911);
  }
  for (int n = 1; n <= 7; ++n) {
    t.infoPage2[static_cast<size_t>(n)] = fitText(msg(n + 609), 58);
    msg.clear(n + 609);
  }
  auto option = [&](int line, int message) {
    t.optionText[static_cast<size_t>(line)] = fitText(msg(message), 78);
    msg.clear(message);
  };
  for (int n = 1; n <= 24; ++n) option(n, 780 + n);
  for (int n = 25; n <= 49; ++n) option(n, 783 + n);
  for (int n = 50; n <= 60; ++n) option(n, 787 + n);

  for (int n = 515; n <= 521; ++n) {
    std::string s = common::trim(msg(n));
    // A label such as "AB:" loses its colon and becomes "AB"; any other length keeps its text as
    // trimmed.
    if (s.size() == 3 && s[2] == ':') s.resize(2);
    msg.set(n, s);
  }

  msg.clearRange(270, 309);
  msg.clearRange(329, 343);
  msg.clearRange(346, 358);
  msg.clearRange(566, 575);
}

void applyF1Mode(common::MessageTable& msg, MainTexts& t) {
  for (int n = 1; n <= static_cast<int>(msg.count()); ++n) {
    if (n == msgno::kF1OptionCaption) continue;
    const std::string& text = msg(n);
    auto at = text.find("F1 ");
    if (at == std::string::npos) continue;
    std::string changed = text;
    changed.replace(at, 3, "F10");
    msg.set(n, changed);
  }
  for (size_t line : {24u, 49u}) {
    std::string& text = t.optionText[line];
    auto at = text.find(" F1 ");
    if (at != std::string::npos) text.replace(at, 4, " F10");
  }
}

}  // namespace rw::shell
