/*
 * Checks that a cursor refuses to attach to anything but a table frame of an open form, and that
 * the reason tells which rule was broken.
 */
#include "RuntimeFixture.h"

#include "host/HostError.h"
#include "host/Tables.h"

namespace host::test {

namespace {

class Attach : public RuntimeFixture { };

TEST_F(Attach, ToAnObjectThatIsNoTableFrameFailsNamingIt)
{
    // No bindings of its own: the fixture binds the form's methods, without which the form would
    // not open.
    registerBindings("ATTACH", {});
    Form form;
    ASSERT_TRUE(form.open(prepare("ATTACH"))) << lastError();
    TCursor cursor;
    EXPECT_FALSE(cursor.attach(form.object("boxOne.fldA")));
    EXPECT_NE(lastError().find("boxOne.fldA"), std::string::npos) << lastError();
    EXPECT_NE(lastError().find("is not a table frame"), std::string::npos) << lastError();
    EXPECT_FALSE(cursor.isAssigned());
}

TEST_F(Attach, ToAnObjectOfADesignFails)
{
    Form design;
    // Loaded as a design, not opened, so no module has to be registered first.
    ASSERT_TRUE(design.load(prepare("ATTACH"))) << lastError();
    TCursor cursor;
    EXPECT_FALSE(cursor.attach(design.object("boxOne.fldA")));
    EXPECT_NE(lastError().find("not a table frame of an open form"), std::string::npos) << lastError();
}

} // namespace

} // namespace host::test
