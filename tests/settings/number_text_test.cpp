/*
 * Pins how settings turn numbers into text and back: printed like `%d` and `%f`, read like `atoi`
 * and `atof`, and with a decimal point whatever the C locale says. The first tests call the
 * functions directly. The later ones switch the process to a comma locale for their duration, and
 * the last takes values through saving and loading a `ParameterFile`.
 */
#include "settings/number_text.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "settings/default_settings.h"
#include "settings/parameter_file.h"
#include "tests/settings/settings_files.h"

namespace {

TEST(NumberText, PrintsAsPercentDAndPercentF) {
    EXPECT_EQ(print_int(0), "0");
    // Written as a subtraction because 2147483648 does not fit in an `int`, so the minimum cannot
    // be formed by negating it.
    EXPECT_EQ(print_int(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(print_float(0.65f), "0.650000");
    EXPECT_EQ(print_float(0.0f), "0.000000");
    EXPECT_EQ(print_float(-1.5f), "-1.500000");
    // Six decimals are kept with rounding, so 0.0000004 becomes zero and 0.0000006 becomes
    // 0.000001.
    EXPECT_EQ(print_float(0.0000004f), "0.000000");
    EXPECT_EQ(print_float(0.0000006f), "0.000001");
    EXPECT_EQ(print_float(44100.0f), "44100.000000");
    // The largest float has 39 digits before the point; the point and six decimals add 7, making
    // 46 characters.
    EXPECT_EQ(print_float(std::numeric_limits<float>::max()).size(), 39u + 7u);
}

TEST(NumberText, ReadsIntegersAsAtoi) {
    // Reading stops at the first character that does not fit: "0x10" gives 0 and "1.9" gives 1.
    // Just one sign is accepted, and values out of range are clamped to the limits of `int`.
    const std::pair<const char*, int> cases[] = {
        {"", 0},          {"0", 0},        {"96", 96},       {"-3", -3},     {"+7", 7},       {" \t12", 12},
        {"12abc", 12},    {"abc", 0},      {"-", 0},         {"+-1", 0},     {"1.9", 1},      {"0x10", 0},
        {"99999999999", std::numeric_limits<int>::max()},   {"-99999999999", std::numeric_limits<int>::min()},
        {"999999999999999999999999", std::numeric_limits<int>::max()},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(read_int(text), expected) << '"' << text << '"';
}

TEST(NumberText, ReadsFloatsAsAtof) {
    // An exponent without digits is ignored, so "1e" is 1. The comma ends "0,65" after the zero,
    // and "1e999", too large for a double, reads as 0.
    const std::pair<const char*, double> cases[] = {
        {"", 0.0},    {"0.650000", 0.65}, {"-0.25", -0.25}, {"+2.5", 2.5}, {" 1e3", 1000.0}, {"0,65", 0.0},
        {".5", 0.5},  {"5.", 5.0},        {"1e", 1.0},      {"x", 0.0},    {"+-1", 0.0},     {"1e999", 0.0},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(read_double(text), expected) << '"' << text << '"';
    EXPECT_EQ(read_float("0.650000"), 0.65f);
    // 1e300 fits in a double but not in a float, so narrowing gives infinity, unlike the "1e999"
    // case above.
    EXPECT_EQ(read_float("1e300"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(read_float("-1e300"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(read_float("3.4028234e38"), std::numeric_limits<float>::max());
    EXPECT_TRUE(std::isnan(read_float("nan")));
}

// Switches the process to a locale that writes decimal commas, as Qt does from the environment.
class CommaLocale {
public:
    // With a null name `setlocale` only reports the current locale. The result is copied into a
    // string because later `setlocale` calls may overwrite it. If none of the names is installed,
    // the locale stays as it was and `active` remains false.
    CommaLocale() : previous(std::setlocale(LC_ALL, nullptr)) {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                active = true;
                return;
            }
        }
    }
    ~CommaLocale() { std::setlocale(LC_ALL, previous.c_str()); }

    bool active = false;

private:
    std::string previous;
};

// A macro because `FAIL` and `GTEST_SKIP` return from the function they appear in; inside a helper
// function they would leave just the helper and the test would go on. With `CI` set, a missing
// locale is a failure and not a skip.
#define REQUIRE_COMMA_LOCALE(locale)                                                              \
    do {                                                                                          \
        if (!(locale).active) {                                                                   \
            if (std::getenv("CI") != nullptr) FAIL() << "CI must provide the locale de_DE.UTF-8"; \
            GTEST_SKIP() << "no comma-decimal locale here; generate de_DE.UTF-8 to run this";      \
        }                                                                                         \
    } while (false)

TEST(NumberTextInCommaLocale, StillUsesThePoint) {
    CommaLocale locale;
    REQUIRE_COMMA_LOCALE(locale);
    char c_library[32];
    std::snprintf(c_library, sizeof c_library, "%f", 0.65);
    // Proves that the switch took effect; otherwise the checks below could pass under a locale
    // that writes points.
    ASSERT_STREQ(c_library, "0,650000") << "the locale should write a comma";
    EXPECT_EQ(print_float(0.65f), "0.650000");
    EXPECT_EQ(read_float("0.650000"), 0.65f);
    EXPECT_EQ(read_double("0,650000"), 0.0);
    EXPECT_EQ(print_int(-1234567), "-1234567");
}

TEST(NumberTextInCommaLocale, SettingsRoundTrip) {
    CommaLocale locale;
    REQUIRE_COMMA_LOCALE(locale);
    TemporaryFolder folder;
    ParameterFile settings;
    settings.create_new();
    write_default_settings(settings);
    settings.set_string("/general/sound/volume", print_float(0.25f));
    ASSERT_TRUE(settings.save(folder / "settings.xml"));
    const std::string text = read_text(folder / "settings.xml");
    EXPECT_NE(text.find("gamma_correction=\"0.650000\""), std::string::npos);
    EXPECT_NE(text.find("volume=\"0.250000\""), std::string::npos);
    ParameterFile reloaded;
    ASSERT_TRUE(reloaded.load(folder / "settings.xml"));
    EXPECT_EQ(reloaded.get_float("/general/graphics/gamma_correction"), 0.65f);
    // The shorter path reaches the same element, since a name also matches a deeper descendant.
    EXPECT_EQ(reloaded.get_float("/sound/volume"), 0.25f);
}

}  // namespace
