// The third-party libraries are built from source with the cross compiler; check they work.
#include <gtest/gtest.h>
#include <json/json.h>
#include <pugixml.hpp>

TEST(ThirdParty, JsoncppReadsAndWritesStyled) {
    Json::Reader reader;
    Json::Value root;
    ASSERT_TRUE(reader.parse(std::string("{\"a\":[1,2],\"n\":\"\xE4\xB8\xAD\"}"), root));
    EXPECT_EQ(2u, root["a"].size());
    Json::StyledWriter writer;
    EXPECT_EQ("{\n   \"a\" : [ 1, 2 ],\n   \"n\" : \"\\u4e2d\"\n}\n", writer.write(root));
    Json::Value bad;
    EXPECT_FALSE(reader.parse(std::string("{\"a\":"), bad));
}

TEST(ThirdParty, PugixmlParsesWideText) {
    pugi::xml_document doc;
    // Wide literals compile here only if pugixml is built in its wchar_t mode.
    ASSERT_TRUE(doc.load_string(L"<Window size=\"10,20\"><Button name=\"b\"/></Window>"));
    EXPECT_STREQ(L"b", doc.child(L"Window").child(L"Button").attribute(L"name").value());
}
