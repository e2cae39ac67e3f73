#include <gtest/gtest.h>
#include "JsonAccess.h"
#include "profile_test_support.h"

// Every value kind that a hand-edited file can hold where a number or an object is expected.
static std::vector<Json::Value> OddValues()
{
    Json::Value arr(Json::arrayValue);
    arr.append(1);
    Json::Value obj(Json::objectValue);
    obj["a"] = 1;
    return {Json::Value(), Json::Value("12"), Json::Value(true), Json::Value(1e300), Json::Value(-3.7),
            Json::Value(Json::UInt64(0xFFFFFFFFFFFFFFFFull)), arr, obj};
}

TEST(JsonAccessTest, ReadersNeverThrowOnAnyKind) {
    for (const Json::Value& v : OddValues()) {
        EXPECT_NO_THROW({
            JsonInt(v);
            JsonTruth(v);
            JsonText(v);
            JsonChild(v, "x");
            JsonItem(v, 3);
        }) << v.toStyledString();
    }
    EXPECT_EQ(0, JsonInt(Json::Value("12")));
    EXPECT_EQ(0, JsonInt(Json::Value(1e300)));
    EXPECT_EQ(-3, JsonInt(Json::Value(-3.7)));
    EXPECT_EQ(1, JsonInt(Json::Value(true)));
    EXPECT_EQ(0xFFFF, (uint16_t)JsonInt(Json::Value(Json::UInt64(0xFFFFFFFFFFFFFFFFull))));
    EXPECT_TRUE(JsonTruth(Json::Value(2)));
    EXPECT_FALSE(JsonTruth(Json::Value("1")));
    EXPECT_EQ("", JsonText(Json::Value(Json::objectValue)));
}

TEST(JsonAccessTest, TouchCreatesLikeMemberAccessButLeavesOtherKindsAlone) {
    Json::Value obj(Json::objectValue);
    EXPECT_TRUE(JsonTouch(obj, "k").isNull());
    EXPECT_TRUE(obj.isMember("k")); // created as null, as member access does

    Json::Value str("text");
    JsonTouch(str, "k") = 5; // lands in scratch, never in str
    EXPECT_EQ(Json::Value("text"), str);
    EXPECT_TRUE(JsonTouch(str, "k").isNull());

    Json::Value arr(Json::arrayValue);
    EXPECT_TRUE(JsonTouch(arr, "k").isNull());
    EXPECT_TRUE(arr.isArray());
}

TEST(JsonAccessTest, SlotAlwaysLandsTheWrite) {
    Json::Value v(7);
    JsonSlot(v, "a") = 1;
    EXPECT_EQ(1, v["a"].asInt());
    JsonSlot(v, 2u) = 3; // an object where an array is wanted becomes an array
    ASSERT_TRUE(v.isArray());
    EXPECT_EQ(3u, v.size());
    EXPECT_TRUE(v[0u].isNull());
}
