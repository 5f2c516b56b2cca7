/*
 * Runs the program's settings start-up against real files in a temporary folder and checks the
 * result in memory, on disk and on stderr. A typical test writes a settings.xml or leaves it
 * absent, calls open_settings, then reads values back through ParameterFile or a separate pugixml
 * parse of the saved file. The defaults table and default_tree hold the expected result, so a
 * change to the default settings has to be matched there. Several tests make loading or saving
 * fail and check what becomes of the existing file.
 */
#include <array>
#include <string_view>

#include <gtest/gtest.h>

#include "bus/emulation_error.h"
#include "settings/default_settings.h"
#include "settings/parameter_file.h"
#include "tests/settings/settings_files.h"
#include "tests/support/file_seams.h"
#include "tests/support/message_box_recorder.h"

namespace {

// One expected attribute. The element is an XPath from the top of the document, so it starts with
// /root, which the paths given to ParameterFile leave out: /root/general/graphics here is
// /general/graphics there.
struct DefaultKey {
    const char* element;
    const char* key;
    const char* value;
};

// Rows of one element have to stay together and in the order the attributes are written, because
// KeysAreWrittenInTableOrder starts again at the first attribute whenever the element changes. A
// key name may occur only once in the whole table: default_setting looks a value up by the name
// alone.
constexpr std::array defaults{
    DefaultKey{"/root/general/graphics", "texture_format", "1"},
    DefaultKey{"/root/general/graphics", "texture_reduction", "2"},
    DefaultKey{"/root/general/graphics", "gamma_correction", "0.650000"},
    DefaultKey{"/root/general/graphics", "black_level", "0.000000"},
    DefaultKey{"/root/general/graphics", "white_level", "1.000000"},
    DefaultKey{"/root/general/graphics", "frame_skip", "0"},
    DefaultKey{"/root/general/graphics", "no_wait", "0"},
    DefaultKey{"/root/general/graphics", "show_fps", "0"},
    DefaultKey{"/root/general/graphics", "interlace", "0"},
    DefaultKey{"/root/general/graphics", "interlace_level", "96"},
    DefaultKey{"/root/general/graphics", "texture_filtering", "1"},
    DefaultKey{"/root/general/graphics", "depth_bias", "1"},
    DefaultKey{"/root/general/graphics", "texture_mipmap", "0"},
    DefaultKey{"/root/general/sound", "enable_sound", "1"},
    DefaultKey{"/root/general/sound", "playback_freq", "44100"},
    DefaultKey{"/root/general/sound", "buffer_size", "200"},
    DefaultKey{"/root/general/sound", "volume", "0.500000"},
    DefaultKey{"/root/general/control/joystick/axis", "handle", "X"},
    DefaultKey{"/root/general/control/joystick/axis", "gas", "2"},
    DefaultKey{"/root/general/control/joystick/axis", "brake", "3"},
    DefaultKey{"/root/general/control/joystick/button", "coin1", "8"},
    DefaultKey{"/root/general/control/joystick/button", "coin2", "9"},
    DefaultKey{"/root/general/control/joystick/button", "clutch", "4"},
    DefaultKey{"/root/general/control/joystick/button", "shift1", "12"},
    DefaultKey{"/root/general/control/joystick/button", "shift2", "14"},
    DefaultKey{"/root/general/control/joystick/button", "shift3", "15"},
    DefaultKey{"/root/general/control/joystick/button", "shift4", "13"},
    DefaultKey{"/root/general/control/joystick/button", "shift_up", "7"},
    DefaultKey{"/root/general/control/joystick/button", "shift_down", "6"},
    DefaultKey{"/root/general/control/joystick/button", "test", "0"},
    DefaultKey{"/root/general/control/joystick/button", "service", "1"},
    DefaultKey{"/root/general/control/joystick/button", "view_change", "5"},
    DefaultKey{"/root/general/control/joystick/button", "pause", "11"},
    DefaultKey{"/root/game/RidgeRacer2", "no_time_up", "0"},
    DefaultKey{"/root/game/RidgeRacer2", "system_type", "0"},
};

constexpr const char* default_tree =
    "root(general(graphics sound control(joystick(axis button) keyboard(axis button))) "
    "game(RidgeRacer RidgeRacer2 RaveRacer))";

// What the program does at start: load, or create a new document that the defaults then fill.
void open_settings(ParameterFile& settings, const std::filesystem::path& path) {
    // A false result covers a file that is absent and one that does not parse, so both end in a
    // new document.
    if (!settings.load(path)) {
        settings.create_new();
        // Version 0 makes the new document count as older than the defaults, which raise it to 2.
        settings.set_string("/version", "0");
    }
    // Runs after a successful load too: the version decides whether the defaults replace the
    // file's values (0 and 1) or leave them alone (2).
    write_default_settings(settings);
}

// An element or key that is not there gives an empty string, since pugixml's null handles can
// still be read. No default value is empty, so a missing key fails its comparison.
std::string attribute_of(const pugi::xml_document& document, const char* element, const char* key) {
    return document.select_node(element).node().attribute(key).value();
}

class SettingsFile : public testing::Test {
protected:
    std::filesystem::path path() const { return folder / "settings.xml"; }

    TemporaryFolder folder;
    ParameterFile settings;
};

TEST_F(SettingsFile, AMissingFileBecomesTheFullDefaultDocument) {
    testing::internal::CaptureStderr();
    open_settings(settings, path());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "no parameter file.\n");
    ASSERT_TRUE(settings.save(path()));

    const std::string text = read_text(path());
    // Searching backwards from position 0 can match only at position 0, which makes this a test of
    // how the text begins.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << text;
    EXPECT_FALSE(std::filesystem::exists(folder / "settings.xml.bad"));

    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(path().c_str()));
    EXPECT_EQ(element_tree(document.document_element()), default_tree);
    EXPECT_EQ(attribute_of(document, "/root", "version"), "2");
    for (const DefaultKey& entry : defaults) {
        EXPECT_EQ(attribute_of(document, entry.element, entry.key), entry.value) << entry.element << " " << entry.key;
    }
}

TEST_F(SettingsFile, KeysAreWrittenInTableOrder) {
    open_settings(settings, path());
    const pugi::xml_document document = saved_document(settings, folder);
    std::string element;
    pugi::xml_attribute attribute;
    for (const DefaultKey& entry : defaults) {
        // The element starts empty, so the first row takes this branch and looks up its node. A
        // missing or additional attribute shifts the names after it out of step; past the last
        // attribute the name is empty and differs as well.
        if (element != entry.element) {
            element = entry.element;
            attribute = document.select_node(entry.element).node().first_attribute();
        } else {
            attribute = attribute.next_attribute();
        }
        EXPECT_STREQ(attribute.name(), entry.key);
    }
}

TEST(DefaultSetting, IsFoundByTheKeysName) {
    for (const DefaultKey& entry : defaults) EXPECT_EQ(default_setting(entry.key), entry.value) << entry.key;
    EXPECT_EQ(default_setting("no_such_key"), "");
    EXPECT_EQ(default_setting(""), "") << "the steps that change the node have no key";
}

TEST_F(SettingsFile, AVersionOneFileGetsEveryDefaultOverItsValues) {
    // The key own is not among the defaults and has to survive, while texture_format goes from 3
    // back to 1.
    write_text(path(), "<?xml version='1.0' encoding='UTF-8'?>\n"
                       "<root version=\"1\"><general><graphics texture_format=\"3\" own=\"kept\"/></general></root>");
    open_settings(settings, path());
    EXPECT_EQ(settings.get_string("/version"), "2");
    EXPECT_EQ(settings.get_string("/general/graphics/texture_format"), "1");
    EXPECT_EQ(settings.get_string("/general/graphics/own"), "kept");
    EXPECT_EQ(settings.get_string("/general/control/joystick/button/pause"), "11");
}

TEST_F(SettingsFile, AVersionTwoFileStaysAsItIs) {
    write_text(path(), "<root version=\"2\"><general><graphics texture_format=\"3\"/></general></root>");
    open_settings(settings, path());
    EXPECT_EQ(settings.get_int("/general/graphics/texture_format"), 3);
    const pugi::xml_document document = saved_document(settings, folder);
    // Nothing was filled in, not even the elements the defaults would create.
    EXPECT_EQ(element_tree(document.document_element()), "root(general(graphics))");
}

TEST_F(SettingsFile, AKeyMissingFromAVersionTwoFileIsAClearError) {
    write_text(path(), "<root version=\"2\"><general><graphics texture_format=\"3\"/></general></root>");
    open_settings(settings, path());
    // Makes the key below relative to this node; the error still has to name the full path.
    settings.change_node("/general/graphics");
    try {
        settings.get_float("gamma_correction");
        FAIL() << "a missing key read without error";
    } catch (const EmulationError& error) {
        EXPECT_NE(std::string(error.what()).find("/general/graphics/gamma_correction"), std::string::npos)
            << error.what();
    }
}

TEST_F(SettingsFile, AFileWithoutVersionCountsAsVersionZero) {
    write_text(path(), "<root><general><graphics texture_format=\"3\"/></general></root>");
    open_settings(settings, path());
    EXPECT_EQ(settings.get_string("/version"), "2");
    EXPECT_EQ(settings.get_int("/general/graphics/texture_format"), 1);
}

TEST_F(SettingsFile, ALoadedDeclarationIsKeptOnce) {
    write_text(path(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root version=\"2\"/>");
    ASSERT_TRUE(settings.load(path()));
    ASSERT_TRUE(settings.save(path()));
    const std::string text = read_text(path());
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << text;
    EXPECT_EQ(text.find("<?xml", 1), std::string::npos) << text;
}

TEST_F(SettingsFile, FloatsKeepSixDecimalsAndRoundTrip) {
    open_settings(settings, path());
    ASSERT_TRUE(settings.save(path()));
    EXPECT_NE(read_text(path()).find("gamma_correction=\"0.650000\""), std::string::npos);
    ParameterFile again;
    ASSERT_TRUE(again.load(path()));
    // An exact comparison: the text 0.650000 has to parse to the very float that 0.65f is.
    EXPECT_EQ(again.get_float("/general/graphics/gamma_correction"), 0.65f);
    // These two paths leave out general, although the table has sound below it, and must reach the
    // same values.
    EXPECT_EQ(again.get_float("/sound/volume"), 0.5f);
    EXPECT_EQ(again.get_int("/sound/playback_freq"), 44100);
}

TEST_F(SettingsFile, AFileThatDoesNotParseIsKeptBesideTheNewOne) {
    // The graphics element is opened but never closed, so the closing tag of general does not
    // match.
    const std::string broken = "<root version=\"2\"><general><graphics texture_format=\"3\"></general>";
    write_text(path(), broken);
    testing::internal::CaptureStderr();
    open_settings(settings, path());
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("settings.xml.bad"), std::string::npos) << output;
    EXPECT_NE(output.find("no parameter file.\n"), std::string::npos) << output;

    ASSERT_TRUE(settings.save(path()));
    EXPECT_EQ(read_text(folder / "settings.xml.bad"), broken);
    EXPECT_EQ(settings.get_string("/general/graphics/texture_format"), "1");
    ParameterFile reloaded;
    EXPECT_TRUE(reloaded.load(path()));
}

TEST_F(SettingsFile, AnEmptyFileLeavesTheCopyKeptEarlier) {
    const std::string broken = "<root version=\"2\"><general>";
    write_text(folder / "settings.xml.bad", broken);
    // An empty file does not parse either, but putting it aside here would replace the earlier
    // copy with nothing.
    write_text(path(), "");
    testing::internal::CaptureStderr();
    open_settings(settings, path());
    // The text is not needed, but the call ends the capture; googletest allows one stderr capture
    // at a time.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(settings.save(path()));
    EXPECT_EQ(read_text(folder / "settings.xml.bad"), broken);
}

TEST_F(SettingsFile, AnEmptyFileDoesNotParse) {
    write_text(path(), "");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(settings.load(path()));
    testing::internal::GetCapturedStderr();
    // With no earlier copy in the way, the load alone already creates it, before anything is
    // saved.
    EXPECT_TRUE(std::filesystem::exists(folder / "settings.xml.bad"));
}

TEST_F(SettingsFile, AnUnparsableFileThatCannotBeKeptIsNotSavedOver) {
    const std::string broken = "<root";
    write_text(path(), broken);
    std::filesystem::create_directory(folder / "settings.xml.bad");  // the copy cannot go there
    testing::internal::CaptureStderr();
    open_settings(settings, path());
    // Refused because the only copy of the unparsable text is still at this path.
    EXPECT_FALSE(settings.save(path()));
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("not saved"), std::string::npos) << output;
    EXPECT_EQ(read_text(path()), broken);
    // The refusal holds for the unparsable file's path and not for the document: saving somewhere
    // else works.
    EXPECT_TRUE(settings.save(folder / "elsewhere.xml"));
}

// The write fails through the writer seam: no permission stops a test run as root from writing.
TEST_F(SettingsFile, AFailedWriteLeavesThePreviousFileWholeAndSaysSo) {
    open_settings(settings, path());
    ASSERT_TRUE(settings.save(path()));
    const std::string previous = read_text(path());
    // Makes the document differ from the file, so the comparison after the failed save can tell
    // old content from new.
    settings.set_int("/general/graphics/texture_format", 2);

    MessageBoxRecorder recorder;
    testing::internal::CaptureStderr();
    {
        // Limited to this block, because the save further down needs the working writer again.
        const ScopedSeam<FileWriter> failing(ParameterFile::writer, &failing_file_writer);
        EXPECT_FALSE(settings.save(path()));
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot save " + path().string()), std::string::npos);
    EXPECT_EQ(read_text(path()), previous);
    EXPECT_FALSE(std::filesystem::exists(folder / "settings.xml.tmp"));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_NE(recorder.boxes[0].first.find(path().string()), std::string::npos) << recorder.boxes[0].first;
    EXPECT_EQ(recorder.boxes[0].second, "error");

    ASSERT_TRUE(settings.save(path()));
    ParameterFile again;
    ASSERT_TRUE(again.load(path()));
    // The failed save did not lose the change: it stayed in memory and the next save wrote it.
    EXPECT_EQ(again.get_int("/general/graphics/texture_format"), 2);
}

TEST_F(SettingsFile, AFailedSaveReportsFailure) {
    settings.create_new();
    testing::internal::CaptureStderr();
    // The parent folder does not exist and save does not create it, so this fails without the
    // seam.
    EXPECT_FALSE(settings.save(folder / "no such folder" / "settings.xml"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot save"), std::string::npos);
}

}  // namespace
