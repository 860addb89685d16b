/*
 * Gives the form tests a temporary directory reachable through the alias APP, helpers that read
 * and write files byte for byte, and a complete sample form. SetUp points the alias at the
 * directory and TearDown undoes this while the directory still exists, since the fixture's member
 * removes it later. The alias settings are shared by the whole process, so they are cleared on
 * both sides of a test. Tests take canonicalForm as it is or pass it through replaced to spoil one
 * spot.
 */
#include "FormFixture.h"

#include "host/Aliases.h"
#include "host/frontend/Reset.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

// A derived fixture that overrides this must call it first, or names such as ":APP:ORDERS" will
// not lead to the temporary directory.
void FormFileTest::SetUp()
{
    // Drops whatever aliases were set before, so that APP is the only override a test starts with.
    host::AliasConfig::instance().clear();
    host::AliasConfig::instance().setOverride("APP", m_dir.path());
}

// GoogleTest runs this before it destroys the fixture, and with it m_dir, so the tables are
// released before their directory is removed.
void FormFileTest::TearDown()
{
    host::releaseIdleTables();
    host::AliasConfig::instance().clear();
}

// Replaces a file that already exists. The function returns void because ASSERT_TRUE needs that.
void FormFileTest::writeBytes(std::string_view name, std::string_view bytes) const
{
    // Binary mode stops the platform from translating line ends, which would break byte-for-byte
    // comparisons. The stream closes when the function returns, so a reader called next finds the
    // complete file.
    std::ofstream out(path(name), std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good());
}

std::string FormFileTest::readBytes(std::string_view name) const
{
    return readFile(path(name));
}

// Lists one level only, with subdirectories by name and without "." and "..". A directory that
// cannot be opened throws.
std::vector<std::string> directoryEntries(const std::string &dir)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // The iterator's order is unspecified, so without sorting a comparison with a fixed list could
    // fail at random.
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Works on its own copy, so the caller's text stays as it was. An empty `to` deletes the match, as
// the case without an object name does.
std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    const std::size_t at = text.find(from);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_NE(at, std::string::npos) << "not in the text: " << from;
    // Replacing at npos would throw std::out_of_range. A text without a match is returned
    // unchanged, with the failure already recorded.
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

const std::string_view canonicalForm = R"({
  "corvaneForm": 1,
  "name": "#Form1",
  "title": "Orders — Übersicht",
  "width": 8100,
  "height": 4500,
  "module": "ORDERS",
  "dataModel": {
    "master": "ORDERS",
    "details": [
      {
        "table": ":WORK:LINES",
        "link": ["Order No", "Line \"A\""],
        "masterLink": ["Order No", "Line"]
      }
    ]
  },
  "methods": [
    {
      "name": "open",
      "source": "method open(var eventInfo Event)\r\n\tif eventInfo.isPreFilter() then\r\n\t\treturn\r\n\tendIf\r\n\tmsgInfo(\"Grüße\", \"C:\\\\APP\\\\\")\r\nendMethod"
    },
    {
      "name": "arrive",
      "source": ""
    }
  ],
  "objects": [
    {
      "name": "#Page1",
      "class": "Page",
      "properties": {
        "color": "LightGray"
      },
      "objects": [
        {
          "name": "boxOrder",
          "class": "Box",
          "x": 120,
          "y": -60,
          "width": 7809,
          "height": 3963,
          "properties": {
            "color": "Gray"
          },
          "methods": [
            {
              "name": "sysArrayLoad",
              "source": "method sysArrayLoad(csWhat String) Logical\n\t; 日本語 \u0001\u001f\nendMethod\n"
            }
          ],
          "objects": [
            {
              "name": "txtTitle",
              "class": "Text",
              "x": 0,
              "y": 0,
              "width": 7800,
              "height": 300,
              "properties": {
                "caption": "  Form UIObject Method Replacement",
                "alignment": "center"
              }
            },
            {
              "name": "PRJ_METH",
              "class": "TableFrame",
              "x": 120,
              "y": 400,
              "width": 7500,
              "height": 2000,
              "properties": {
                "table": ":PROJECT:PRJ$METH",
                "rows": 6
              },
              "objects": [
                {
                  "name": "Source_Form",
                  "class": "Field",
                  "x": 0,
                  "y": 0,
                  "width": 1500,
                  "height": 300,
                  "properties": {
                    "field": "Source Form",
                    "display": "edit",
                    "heading": "Source Form",
                    "readOnly": false
                  },
                  "methods": [
                    {
                      "name": "arrive",
                      "source": "method arrive(var eventInfo MoveEvent)\r\n\tfldCtlgMsg = \"Enter 'ALL'\"\r\nendMethod"
                    }
                  ]
                }
              ]
            },
            {
              "name": "btnTblsGet",
              "class": "Field",
              "x": 120,
              "y": 2500,
              "width": 300,
              "height": 300,
              "properties": {
                "label": "  Messages ->  ",
                "display": "checkBox",
                "value": "False",
                "color": "Red",
                "readOnly": true
              }
            },
            {
              "name": "btnDoIt",
              "class": "Button",
              "x": 6000,
              "y": 3500,
              "width": 1200,
              "height": 360,
              "properties": {
                "caption": "Do_It!"
              },
              "methods": [
                {
                  "name": "pushButton",
                  "source": "method pushButton(var eventInfo Event)\n\tmethodReplace()\nendMethod"
                }
              ]
            },
            {
              "name": "#Line7",
              "class": "Line",
              "x": 0,
              "y": 3400,
              "width": 7800,
              "height": 0
            },
            {
              "name": "#Ellipse8",
              "class": "Ellipse",
              "x": 10,
              "y": 10,
              "width": 100,
              "height": 100,
              "properties": {
                "color": "Transparent"
              }
            },
            {
              "name": "#Graphic9",
              "class": "Graphic",
              "x": 200,
              "y": 10,
              "width": 100,
              "height": 100
            }
          ]
        }
      ]
    },
    {
      "name": "#Page2",
      "class": "Page"
    }
  ]
}
)";
