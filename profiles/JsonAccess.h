#pragma once
// Access to JSON values that never throws. jsoncpp raises an exception when a value is used as
// a type it does not have (asInt of an object, a member of an array); profile files are edited
// by hand and copied between machines, so a member of an unexpected type must read as the
// default of its field instead of ending the program.
#include <cstdint>
#include <string>
#include <json/json.h>

// The member key of an object; a null value when v is not an object or lacks the key.
const Json::Value& JsonChild(const Json::Value& v, const char* key);
// Element i of an array; a null value when v is not an array or is shorter.
const Json::Value& JsonItem(const Json::Value& v, Json::ArrayIndex i);

// A number read as an integer, as asInt64 reads it (bools give 0 or 1, doubles are truncated);
// 0 for null, strings, arrays, objects and doubles out of range. Callers keep the low bits
// their field holds.
int64_t JsonInt(const Json::Value& v);
// A truth value: true, or any non-zero number. Everything else is false.
bool JsonTruth(const Json::Value& v);
// Text as asString gives it for strings, numbers and bools; empty for the rest.
std::string JsonText(const Json::Value& v);

// Like non-const operator[]: the member, created as null when missing, v becoming an object
// when it is null. When v holds another type, v is left alone and a scratch null value is
// returned, so reading through it gives defaults and nothing is written into v.
Json::Value& JsonTouch(Json::Value& v, const char* key);
Json::Value& JsonTouch(Json::Value& v, Json::ArrayIndex i);

// For writing: the member (or element), created when missing; v is made an object (or an
// array) first when it holds any other type, so the write always lands.
Json::Value& JsonSlot(Json::Value& v, const char* key);
Json::Value& JsonSlot(Json::Value& v, Json::ArrayIndex i);
