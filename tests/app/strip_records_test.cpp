/*
 * Tests record processing at three levels: JsonRecordStripper strips one string field of a JSON
 * object line, keeping every other byte, or throws Error with a reason; RecordReader cuts a byte
 * stream into records at a delimiter whatever size each read has; and the tool's --records output
 * must equal the filter's output on each document alone. A failing record is named by number for
 * NUL records and by line for JSON lines, while the others are still written.
 */
#include "app/strip_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "common/error.h"
#include "legacy_document.h"
#include "support/run_tool.h"

namespace ombrix::strip {
namespace {

using namespace std::string_literals;
using Words = std::vector<std::string>;

// Besides removing B it drops SCRIPT, and an unclosed <script> is what the refusal cases use to
// make the stripping itself fail.
TagSetup RemoveBold() {
  TagSetup setup;
  setup.remove = {"B"};
  setup.drop = {"SCRIPT"};
  return setup;
}

// The field is stripped and written back as a JSON string; every byte
// around it, nested objects, other escapes and spacing included, stays.
TEST(JsonRecords, StripTheFieldAndKeepEveryOtherByte) {
  struct Case {
    std::string line, expected;
  };
  const Case cases[] = {
      {R"({"html":"<b>x</b>"})", R"({"html":"x\n"})"},
      {R"({"html":""})", R"({"html":""})"},
      {" {  \"id\" :1 ,\"html\"  :\t\"<b>a</b> b\"  ,  \"z\":[ 1,2 ] }  ",
       " {  \"id\" :1 ,\"html\"  :\t\"a b\\n\"  ,  \"z\":[ 1,2 ] }  "},
      {R"({"k":"a\/b\u0041","html":"<b>\"q\"</b>\\ \/ \t"})", R"({"k":"a\/b\u0041","html":"\"q\"\\ / \t\n"})"},
      {R"({"html":"\u00e9<b>\ud83d\ude00</b>\u00A0"})", "{\"html\":\"\xc3\xa9\xf0\x9f\x98\x80\xc2\xa0\\n\"}"},
      {"{\"html\":\"\xc3\xa9<b>\xe2\x82\xac</b>\"}", "{\"html\":\"\xc3\xa9\xe2\x82\xac\\n\"}"},
      {R"({"ht\u006dl":"<b>k</b>"})", R"({"ht\u006dl":"k\n"})"},
      {R"({"meta":{"html":"<b>n</b>"},"html":"<b>t</b>","list":[{"html":"<b>l</b>"}]})",
       R"({"meta":{"html":"<b>n</b>"},"html":"t\n","list":[{"html":"<b>l</b>"}]})"},
      {R"({"html":"<b>1</b>","html":"<b>2</b>"})", R"({"html":"1\n","html":"2\n"})"},
      {R"({"html":"<b>a</b>\r\nb\r\n"})", R"({"html":"a\r\nb\r\n"})"},
      {R"({"html":"a\u0001\u0000\u001fb"})", R"({"html":"a\u0001\u0000\u001fb\n"})"},
      {"{\"html\":\"x\"}\r", "{\"html\":\"x\\n\"}\r"},
  };
  const TagSetup setup = RemoveBold();
  JsonRecordStripper stripper(setup, "html", {});
  for (const auto& c : cases) {
    // Each case is caught on its own, so one Error fails that case and not the rest.
    try {
      EXPECT_EQ(stripper.Strip(c.line), c.expected) << c.line;
    } catch (const Error& e) {
      ADD_FAILURE() << c.line << ": " << e.what();
    }
  }
  // Another field name, an empty one too.
  JsonRecordStripper body(setup, "body", "\r\n");
  EXPECT_EQ(body.Strip(R"({"html":"<b>h</b>","body":"<b>b</b>"})"), R"({"html":"<b>h</b>","body":"b\r\n"})");
  // An empty field name matches the key "".
  JsonRecordStripper empty(setup, "", {});
  EXPECT_EQ(empty.Strip(R"({"":"<b>e</b>"})"), R"({"":"e\n"})");
}

TEST(JsonRecords, ALineThatIsNoObjectWithTheStringFieldIsRefused) {
  struct Case {
    std::string line;
    const char* reason;
  };
  // Invalid JSON, trailing text, a trailing comma, bad UTF-8 and a lone surrogate all give "not a
  // JSON object"; the field must be top-level, spelled in the same case and a string; an error
  // from stripping itself is passed through.
  const Case cases[] = {
      {"", "not a JSON object"},
      {"[1]", "not a JSON object"},
      {R"("html")", "not a JSON object"},
      {R"({"html":"x"} {})", "not a JSON object"},
      {R"({"html":"x",})", "not a JSON object"},
      {R"({"a":[1 2],"html":"x"})", "not a JSON object"},
      {"{\"html\":\"\xff\"}", "not a JSON object"},
      {R"({"html":"\ud800"})", "not a JSON object"},
      {R"({"a":1})", "no field 'html'"},
      {R"({"meta":{"html":"x"}})", "no field 'html'"},
      {R"({"HTML":"x"})", "no field 'html'"},
      {R"({"html":5})", "field 'html' is not a string"},
      {R"({"html":null})", "field 'html' is not a string"},
      {R"({"html":["x"]})", "field 'html' is not a string"},
      {R"({"html":"<script>x"})", "<SCRIPT> opened at line 1 is never closed"},
  };
  const TagSetup setup = RemoveBold();
  JsonRecordStripper stripper(setup, "html", {});
  for (const auto& c : cases) {
    try {
      // Reaching this line means Strip returned instead of throwing.
      ADD_FAILURE() << c.line << " gave " << stripper.Strip(c.line);
    } catch (const Error& e) {
      // The expected reason must begin the message.
      EXPECT_EQ(std::string(e.what()).rfind(c.reason, 0), 0u) << c.line << ": " << e.what();
    }
  }
  // A refused line leaves nothing behind for the next.
  EXPECT_EQ(stripper.Strip(R"({"html":"<b>ok</b>"})"), R"({"html":"ok\n"})");
}

// Records cut right whatever the reads hand over, the empty ones included;
// a record not read to its end is skipped.
TEST(RecordReader, CutsAtTheDelimiterWhateverTheReads) {
  // Empty input holds no records; a final delimiter ends the last record without starting an empty
  // one, so "a\0bc\0" gives two records, while "\0\0" gives two empty ones.
  const std::pair<std::string, Words> cases[] = {
      {"", {}}, {"\0"s, {""}}, {"a\0\0b"s, {"a", "", "b"}}, {"a\0bc\0"s, {"a", "bc"}}, {"\0\0"s, {"", ""}},
  };
  // Reads of 1, 2 and 3 bytes put the delimiters at every place in a read.
  for (std::size_t step = 1; step <= 3; ++step) {
    for (const auto& [input, expected] : cases) {
      RecordReader records(
          [text = input, at = std::size_t{0}, step](char* buf, std::size_t cap) mutable {
            // Hands over at most step bytes per read; 0 once the text is used up marks the end.
            const std::size_t n = std::min({cap, step, text.size() - at});
            std::memcpy(buf, text.data() + at, n);
            at += n;
            return n;
          },
          '\0');
      Words got;
      while (records.NextRecord()) records.ReadAll(got.emplace_back());
      EXPECT_EQ(got, expected) << testing::PrintToString(input) << " step " << step;
    }
  }
  // The first record is read only in part: NextRecord must skip the rest, so the second record
  // reads whole.
  std::string input = "first\0second\0"s;
  RecordReader records(
      [&input](char* buf, std::size_t cap) {
        const std::size_t n = std::min(cap, input.size());
        std::memcpy(buf, input.data(), n);
        input.erase(0, n);
        return n;
      },
      '\0');
  char one;
  ASSERT_TRUE(records.NextRecord());
  EXPECT_EQ(records.Read(&one, 1), 1u);
  ASSERT_TRUE(records.NextRecord());
  std::string second;
  records.ReadAll(second);
  EXPECT_EQ(second, "second");
  EXPECT_FALSE(records.NextRecord());
}

// kArgs fixes the tag lists without a setup file; With puts them before a test's own words.
const Words kArgs = {"--no-setup", "--remove=b", "--remove=font", "--empty=td", "--drop=script"};

Words With(Words more) {
  more.insert(more.begin(), kArgs.begin(), kArgs.end());
  return more;
}

// Each record comes out as the filter strips that document alone: nothing
// that one leaves open reaches the next, a record longer than any read
// included.
TEST(StripToolRecords, NulRecordsComeOutAsTheFilterStripsEachDocument) {
  std::ostringstream page;
  bench::WriteLegacyDocument(page, 600'000);
  // Some documents leave a tag open, one is empty, one uses CRLF, and the large generated page is
  // the record longer than a read.
  const Words documents = {"<font>a</font> <td\nwidth=5", "<b>b", page.str(), "", "x\r\n<b>y</b>\r\n", "\n\n"};
  std::string input, expected;
  for (const auto& document : documents) {
    input += document + '\0';
    // The expected output of each record is the tool run as a plain filter on that document.
    const auto alone = test::RunStripTool(kArgs, document);
    ASSERT_EQ(alone.status, 0) << alone.err;
    expected += alone.out + '\0';
  }
  // The output still ends every record with "\0", as expected does, though the input's last record
  // has none.
  input.pop_back();  // the last record may end with the input
  const auto r = test::RunStripTool(With({"--records=nul"}), input);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // EXPECT_TRUE keeps a mismatch from printing both large strings.
  EXPECT_TRUE(r.out == expected) << "records differ from the filter's output";
}

// A record that fails is reported by its place; the others are written,
// and the run exits 1.
TEST(StripToolRecords, AFailedRecordIsNamedAndTheOthersWritten) {
  const auto nul = test::RunStripTool(With({"--records=nul"}), "<b>1</b>\0a<script>\nb\0<b>3</b>"s);
  EXPECT_EQ(nul.status, 1);
  // The literal is split after "\0" because "\03" would read as a single octal escape.
  EXPECT_EQ(nul.out,
            "1\n\0a\n\0"
            "3\n\0"s);
  EXPECT_EQ(nul.err, "ombrix-strip: -: record 2: <SCRIPT> opened at line 1 is never closed\n");

  const auto json = test::RunStripTool(With({"--records=jsonl", "--json-field=body"}),
                                       "{\"body\":\"<b>1</b>\"}\n[2]\n{\"html\":\"3\"}\n{\"body\":\"<b>4</b>\"}");
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.out, "{\"body\":\"1\\n\"}\n{\"body\":\"4\\n\"}\n");
  EXPECT_EQ(json.err, "ombrix-strip: -:2: not a JSON object\nombrix-strip: -:3: no field 'body'\n");
}

}  // namespace
}  // namespace ombrix::strip
