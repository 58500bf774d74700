// The module veltra.gridlayout as scripts use it: the setup phase guarding every cell call, 1-based cells,
// fractional elasticities, the layout sized by endSetup and its record read through __index.
#include <cstdio>
#include <string>

#include "LuaGuiFixture.h"
#include "lua/gui/LuaGridLayout.h"
#include "lua/host/LuaArguments.h"

namespace Veltra::luaguitest {
namespace {

class LuaGridLayoutModuleTest : public LuaGuiTest {
protected:
    // Two labels of the tests' own as the globals a and b, 60x20 and 40x30.
    void makeChildren() {
        for (const char* name : {"a", "b"}) {
            auto* label = make<TooltipLabel>(7);
            label->properties().property("width").setValue(LuaValue(int32_t{name[0] == 'a' ? 60 : 40}));
            label->properties().property("height").setValue(LuaValue(int32_t{name[0] == 'a' ? 20 : 30}));
            pushComponent(state(), label);
            lua_setglobal(state(), name);
        }
    }
};

TEST_F(LuaGridLayoutModuleTest, CellCallsOutsideTheSetupPhaseRaise) {
    makeChildren();
    ASSERT_EQ(run("g = veltra.gridlayout.create()"), "");
    const char* calls[] = {"g:add(a, 1, 1)",           "g:addEmpty(1, 1)",          "g:addSpan(a, 1, 1, 2, 2)",
                           "g:setRowElasticity(1, 1)", "g:setColElasticity(1, 1)", "g:setElasticityForAllRows(1)",
                           "g:setElasticityForAllCols(1)", "g:startNestedGrid(1, 1, 2, 2)", "g:endNestedGrid()",
                           "g:endSetup()"};
    for (const char* call : calls)
        EXPECT_NE(run(call).find("Grid is not in the setup phase."), std::string::npos) << call;
    ASSERT_EQ(run("g:startSetup() g:add(a, 1, 1) g:endSetup()"), "");
    EXPECT_NE(run("g:add(b, 2, 1)").find("Grid is not in the setup phase."), std::string::npos)
        << "refused again after endSetup";
}

TEST_F(LuaGridLayoutModuleTest, CellZeroAndOneAreTheFirstCellAndEndSetupSizesTheLayout) {
    makeChildren();
    ASSERT_EQ(run("g = veltra.gridlayout.create()\n"
                  "assert(not g:inSetupPhase())\n"
                  "g:startSetup(0, 0, 0, 0)\n"
                  "assert(g:inSetupPhase())\n"
                  "g:add(a, 0, 1)\n"
                  "g:add(b, 2, 0)\n"
                  "g:endSetup()"),
              "");
    EXPECT_EQ(evaluate("g.columnCount"), "2");
    EXPECT_EQ(evaluate("g.rowCount"), "1");
    EXPECT_EQ(evaluate("g:getWidth() == g.width and g:getHeight() == g.height"), "true");
    EXPECT_EQ(evaluate("g.noSuchKey"), "nil");
    lua_getglobal(state(), "g");
    auto* layout = checkGridLayout(state(), -1);
    lua_pop(state(), 1);
    EXPECT_EQ(layout->getWidth(), layout->gridLayout().width());
    EXPECT_EQ(layout->getHeight(), layout->gridLayout().height());
    EXPECT_GE(layout->getWidth(), 100);
    ASSERT_EQ(layout->getNumChildComponents(), 2);
    EXPECT_EQ(layout->getChildComponent(0)->getWidth(), 60) << "sized from the child's width property";
    EXPECT_EQ(layout->getChildComponent(1)->getHeight(), 30);
    EXPECT_LT(layout->getChildComponent(0)->getX(), layout->getChildComponent(1)->getX());
}

TEST_F(LuaGridLayoutModuleTest, FractionalElasticityKeepsItsWeight) {
    makeChildren();
    // Two columns of equal start size; the weights 0.5 and 1.5 share extra width one to three. Read as
    // integers they would be 0 and 1 and the first column would never grow.
    ASSERT_EQ(run("g = veltra.gridlayout.create()\n"
                  "g:startSetup(0, 0, 0, 0)\n"
                  "g:add(a, 1, 1) g:add(b, 2, 1)\n"
                  "g:setColElasticity(1, 0.5) g:setColElasticity(2, 1.5)\n"
                  "g:endSetup()"),
              "");
    lua_getglobal(state(), "g");
    auto* layout = checkGridLayout(state(), -1);
    lua_pop(state(), 1);
    juce::Component* first = layout->getChildComponent(0);
    const int startWidth = first->getWidth();
    layout->setSize(layout->getWidth() + 400, layout->getHeight());
    EXPECT_GT(first->getWidth(), startWidth) << "a weight of 0.5 still takes a share";
}

// Cells beyond the grid's bound, 2^32 among them (one more than the largest unsigned index), raise the
// argument error of the cell's argument and leave the grid as it was.
TEST_F(LuaGridLayoutModuleTest, CellsBeyondTheBoundRaiseTheArgumentError) {
    makeChildren();
    ASSERT_EQ(run("g = veltra.gridlayout.create()\n"
                  "g:startSetup(0, 0, 0, 0)\n"
                  "g:add(a, 1, 1)"),
              "");
    struct Call {
        const char* format;  // %s is the cell
        int argument;
    };
    const Call calls[] = {{"g:add(b, %s, 1)", 2},           {"g:add(b, 1, %s)", 3},
                          {"g:addEmpty(%s, 1)", 1},          {"g:addSpan(b, 1, 1, %s, 1)", 4},
                          {"g:addSpan(b, 1, %s, 1, 1)", 3},  {"g:setRowElasticity(%s, 1)", 1},
                          {"g:setColElasticity(%s, 1)", 1},  {"g:startNestedGrid(1, 1, 1, %s)", 4}};
    for (const char* cell : {"4294967296", "2147483648", "20000000", "10001"}) {
        for (const Call& call : calls) {
            char chunk[128];
            std::snprintf(chunk, sizeof(chunk), call.format, cell);
            SCOPED_TRACE(chunk);
            const std::string error = run(chunk);
            EXPECT_NE(error.find("bad argument #" + std::to_string(call.argument)), std::string::npos) << error;
            EXPECT_NE(error.find("cell beyond 10000"), std::string::npos) << error;
        }
    }
    ASSERT_EQ(run("g:addEmpty(10000, 1) g:endSetup()"), "") << "the last cell within the bound";
    EXPECT_EQ(evaluate("g.columnCount"), "10000");
    EXPECT_EQ(evaluate("g.rowCount"), "1");
}

}  // namespace
}  // namespace Veltra::luaguitest
