/*
 * Compares readFormMethods, which reports the methods of a form file through a callback, with the
 * methods found by loading the whole document and walking it. For generated sample forms both must
 * give the same object paths, names, sources and order. A second test gives it a form with a late
 * fault and expects a reason and no callback at all.
 */
#include "FormFixture.h"

#include "host/frontend/FormDocument.h"
#include "forms/FormMethods.h"
#include "samplegen/SampleApp.h"

#include <tuple>

namespace host {
namespace {

using MethodRow = std::tuple<std::string, std::string, std::string>; // path, name, source

class FormMethodsTest : public FormFileTest { };

// The search names methods as the source listing does, default "#" names
// and nesting included, and in its order.
TEST_F(FormMethodsTest, VisitsTheMethodsAsTheSourceListingNamesThem)
{
    corvane::samplegen::SampleOptions options;
    options.objectsPerForm = 30;
    // Six generated forms are each written to disk and read back, so both sides work from the same
    // file.
    for (int index = 0; index < 6; ++index) {
        const corvane::samplegen::SampleForm form = corvane::samplegen::sampleForm(options, index);
        std::string error;
        ASSERT_TRUE(corvane::samplegen::writeSampleForm(path(form.fileName), form, error)) << error;
        const std::unique_ptr<FormDocument> document = readFormFile(path(form.fileName), error);
        ASSERT_TRUE(document) << error;
        std::vector<MethodRow> listed, visited;
        document->walkPaths([&](int id, std::string_view objectPath) {
            for (const Method &method : document->object(id).methods)
                listed.emplace_back(std::string(objectPath), method.name, method.source);
            return true;
        });
        const Result<> read = readFormMethods(path(form.fileName), form.fileName,
                                              [&](std::string_view objectPath, std::string_view name,
                                                  std::string_view source) {
                                                  visited.emplace_back(objectPath, name, source);
                                                  return true;
                                              });
        ASSERT_TRUE(read) << read.reason();
        EXPECT_EQ(visited, listed) << form.fileName;
        // Two empty lists would also be equal; this makes sure that each sample form really has
        // methods to compare.
        EXPECT_GT(listed.size(), 10u);
    }
}

// A fault after the first methods: nothing is visited, so that a search
// finds nothing in a form it cannot read.
TEST_F(FormMethodsTest, VisitsNothingOfAFormWithAFault)
{
    // The form's own method "open" comes before the fault, which is the second page, index 1,
    // without a name. A reader that reported methods as it met them would count one visit.
    writeBytes("A.FSL", R"({"corvaneForm": 1, "name": "#Form1", "methods": [{"name": "open", "source": "x"}],
        "objects": [{"name": "#Page1", "class": "Page"}, {"class": "Page"}]})");
    int visits = 0;
    const Result<> read = readFormMethods(path("A.FSL"), ":APP:A.FSL",
                                          [&](std::string_view, std::string_view, std::string_view) {
                                              // The comma operator counts the visit and then
                                              // returns true.
                                              return ++visits, true;
                                          });
    ASSERT_FALSE(read);
    EXPECT_EQ(visits, 0);
    // The reason starts with the second argument, the name to show, and not with the path that was
    // opened.
    EXPECT_EQ(read.reason(), ":APP:A.FSL: /objects/1: an object has a \"name\" and a \"class\"");
}

} // namespace
} // namespace host
