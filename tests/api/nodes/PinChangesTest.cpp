// The node facade's pin changes: connections with and without checks (also forced by apiForceConnectChecks),
// disconnecting, internal nodes and graphs, copies into a pin, and the pins a node feeds.
#include "NodeApiFixture.h"

namespace Veltra::nodeapitest {
namespace {

// Changes node inputs through the plug-in's node handle and checks the pin's source, the ownership
// of items and the exact log lines. Each test starts with the first texture feeding the second,
// which gives a connection to cut or replace and, taken the other way round, a cycle. Pins are
// addressed by id, name and index in turn. A refused change must leave the pin as it was, so most
// refusals are followed by a look at its source.
class PinChangesTest : public NodeApiTest {
protected:
    // Two multiply textures, the first feeding the second's input.
    Node* first = add(NT_TEX_MULTIPLY, "first");
    Node* second = add(NT_TEX_MULTIPLY, "second");
    PinChangesTest() { connect(second, P_TEXTURE1, first); }

    // The pin may be null: a name the node lacks leads to the null pin, and the refusal is still
    // logged with its description.
    static std::string refusal(const NodeItem* source, const NodePin* pin, const char* reason) {
        return "could not connect " + describeItem(source) + " with " + describePin(pin) + ", because " + reason;
    }
};

const char* const kCycle = "the connection would create a node cycle";
// One text stands for three possible causes, so a test that expects it cannot tell which of them
// applied.
const char* const kMismatch = "they don't share the owner, have mismatching pin types or are already connected";

// First already feeds second, so offering second to an input of first would close a loop.
TEST_F(PinChangesTest, ChecksRefuseACycleAsAskedOrForced) {
    NodePin* pin = first->pin(P_TEXTURE1);
    const Lines refused{refusal(second, pin, kCycle)};
    EXPECT_EQ(linesOf(false, [&] { api(first)->connectTo(P_TEXTURE1, api(second), true, true); }), refused);
    EXPECT_EQ(pin->source(), nullptr);
    {
        // Both arguments below are false, yet the cycle is refused with the same line, so the flag
        // overrides them. The block ends its scope and restores the old value before the queries
        // that follow.
        ScopedFlag forced(apiForceConnectChecks, true);
        EXPECT_EQ(linesOf(false, [&] { api(first)->connectToIx(pin->index(), api(second), false, false); }), refused);
        EXPECT_EQ(pin->source(), nullptr);
    }
    EXPECT_FALSE(api(first)->canConnectTo("texture1", api(second), true));
    // Without the cycle check the same pair counts as connectable: the types match, and only the
    // loop stood in the way.
    EXPECT_TRUE(api(first)->canConnectTo("texture1", api(second), false));
    EXPECT_TRUE(api(first)->canConnectTo(P_TEXTURE1, nullptr, true)) << "a null source disconnects";
}

TEST_F(PinChangesTest, ATextureOfferedToAMaterialPin) {
    Node* mix = add(NT_MAT_MIX, "mix");
    NodePin* pin = mix->pin(P_MATERIAL1);
    EXPECT_EQ(linesOf(false, [&] { api(mix)->connectTo("material1", api(first), false, true); }),
              Lines{refusal(first, pin, kMismatch)});
    // Without checks the model refuses on its own terms.
    EXPECT_EQ(linesOf(false, [&] { api(mix)->connectTo(P_MATERIAL1, api(first), false, false); }),
              Lines{"Can't connect " + describeItem(first) + " to " + describePin(pin)});
    // Two refusals lie behind this check, one from the facade's checks and one from the model, and
    // neither may leave a source on the pin.
    EXPECT_EQ(pin->source(), nullptr);
    // A missing pin connects nothing: the null pin refuses, with checks as without.
    EXPECT_EQ(linesOf(false, [&] { api(mix)->connectTo("nothing", api(first), false, true); }),
              Lines{refusal(first, nullptr, kMismatch)});
}

// Disconnecting treats the two kinds of source differently: an item the pin owns is deleted, while
// a node that is merely connected lives on and just loses a destination.
TEST_F(PinChangesTest, ANullSourceDisconnectsAndDeletesTheOwnedItem) {
    ApiNode* owned = api(second)->createInternal(P_TEXTURE2, NT_TEX_FLOAT, false, false);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(api(second)->ownedItem(P_TEXTURE2), owned);
    // Taken before the item goes away. Later it only serves as an address to look up in the
    // recorded events.
    const Node* ownedNode = modelNode(owned);
    watch(modelNode(owned));
    api(second)->connectTo(P_TEXTURE2, nullptr, false, true);
    EXPECT_EQ(recorder.count(ITEM_DELETE, ownedNode), 1);
    EXPECT_EQ(second->pin(P_TEXTURE2)->source(), nullptr);

    Lines traced = linesOf(true, [&] { api(second)->connectTo(P_TEXTURE1, nullptr, true, true); });
    EXPECT_EQ(traced, Lines{"connecting NULL item with " + describePin(second->pin(P_TEXTURE1))});
    EXPECT_EQ(second->pin(P_TEXTURE1)->source(), nullptr);
    EXPECT_TRUE(first->destinations().empty());
}

TEST_F(PinChangesTest, InternalItemsRefusedByTypeAndMissingPins) {
    EXPECT_EQ(linesOf(false,
                      [&] { EXPECT_EQ(api(second)->createInternal(P_TEXTURE1, NT_UNKNOWN, false, true), nullptr); }),
              Lines{"Cannot create node of type NT_UNKNOWN (0), because it's internal to Veltra"});
    EXPECT_EQ(api(second)->createInternal("nothing", NT_TEX_FLOAT, false, true), nullptr);
    // An index past the last pin gives null, just like an unknown name.
    EXPECT_EQ(api(second)->createInternalIx(99, GT_STANDARD, true), nullptr);
    // A material does not feed a texture pin: the model refuses, the trace says so.
    Lines lines = linesOf(
        true, [&] { EXPECT_EQ(api(second)->createInternal(P_TEXTURE1, NT_MAT_DIFFUSE, false, true), nullptr); });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "could not create node NT_MAT_DIFFUSE in " + describePin(second->pin(P_TEXTURE1)));
    // Creation fails before the old connection is given up, so first still feeds the pin.
    EXPECT_EQ(second->pin(P_TEXTURE1)->source(), first) << "a refused creation leaves the pin";

    // A successful creation, in contrast, replaces the connection from first. The pin owns the
    // graph, but there is no node to report as connected.
    ApiNodeGraph* graph = api(second)->createInternal(P_TEXTURE1, GT_STANDARD, false);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(api(second)->ownedItem(P_TEXTURE1), graph);
    EXPECT_EQ(api(second)->connectedNode(P_TEXTURE1), nullptr) << "a new graph has no output linker";
}

TEST_F(PinChangesTest, CopyIntoAPinReplacesItsInputAndRefusesAnotherOutputType) {
    Node* grey = add(NT_TEX_FLOAT, "grey");
    grey->attributes().attribute(A_VALUE).setFloat(0.25f);
    ApiItem* copy = api(second)->copyFrom(P_TEXTURE1, item(grey), false);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, item(grey));
    EXPECT_EQ(api(second)->ownedItem(P_TEXTURE1), copy);
    // The value set on the original is read back from the copy, so attributes travel with the
    // node.
    EXPECT_FLOAT_EQ(modelItem(copy)->attributes().attribute(A_VALUE).getFloat(), 0.25f);
    EXPECT_TRUE(first->destinations().empty()) << "the connected source was let go";

    Node* material = add(NT_MAT_DIFFUSE, "material");
    // Index 0 is the texture1 pin, as the expected line shows. By now it holds the copy made
    // above, which a refused copy must not remove.
    Lines lines = linesOf(true, [&] { EXPECT_EQ(api(second)->copyFromIx(0, item(material), false), nullptr); });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "could not copy " + describeItem(material) + " into " + describePin(second->pin(P_TEXTURE1)));
    EXPECT_EQ(api(second)->ownedItem(P_TEXTURE1), copy) << "the owned copy stays";
    EXPECT_EQ(api(second)->copyFrom("nothing", item(grey), false), nullptr);
}

// The result has one entry for each fed pin and not for each node: second counts once and third
// twice, which makes three. Names and nodes are parallel arrays.
TEST_F(PinChangesTest, DestinationNodesListEveryFedPinWithItsName) {
    Node* third = add(NT_TEX_MULTIPLY, "third");
    connect(third, P_TEXTURE1, first);
    connect(third, P_TEXTURE2, first);
    ApiNodeArray nodes;
    const char** names = nullptr;
    api(first)->destinationNodes(nodes, names);
    ASSERT_EQ(nodes.size(), 3u);
    ASSERT_NE(names, nullptr);
    // Pins in the order of their nodes' ids, then their positions.
    EXPECT_EQ(nodes.get(0), api(second));
    EXPECT_STREQ(names[0], "texture1");
    EXPECT_EQ(nodes.get(1), api(third));
    EXPECT_STREQ(names[1], "texture1");
    EXPECT_EQ(nodes.get(2), api(third));
    EXPECT_STREQ(names[2], "texture2");

    // Array and pointer still hold the three results from before, so the checks also prove that an
    // empty answer resets both.
    api(third)->destinationNodes(nodes, names);
    EXPECT_EQ(nodes.size(), 0u);
    EXPECT_NE(nodes.items(), nullptr) << "an empty result still gets its block";
    EXPECT_EQ(names, nullptr);
}

}  // namespace
}  // namespace Veltra::nodeapitest
