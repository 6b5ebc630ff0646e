#include "engine/platform/Base64.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/JavaList.h"
#include "engine/platform/JavaMap.h"
#include "engine/platform/JavaObject.h"
#include "engine/platform/SafeFileName.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using engine::JavaCallResult;
using engine::JavaObject;
using engine::JavaType;
using engine::JavaValue;

TEST(JavaBridge, CallsPickTheOverloadWhoseTypesFitAndRefuseOthers) {
    auto object = JavaObject::Make("com.example.Thing");
    object->DefineMethod("put", {JavaType::String, JavaType::Int}, [](const std::vector<JavaValue>& args) {
        return JavaCallResult::Success("text+int:" + args[0].AsString().value_or("null"));
    });
    object->DefineMethod("put", {JavaType::String, JavaType::Object}, [](const std::vector<JavaValue>&) {
        return JavaCallResult::Success("text+object");
    });

    EXPECT_EQ(object->Call("put", {"a", std::int32_t(3)}).value.AsString(), "text+int:a");
    // A null fits any reference parameter, never a primitive one.
    EXPECT_EQ(object->Call("put", {nullptr, std::int32_t(3)}).value.AsString(), "text+int:null");
    EXPECT_EQ(object->Call("put", {"a", nullptr}).value.AsString(), "text+object");

    const JavaCallResult wrong = object->Call("put", {std::int32_t(1), std::int32_t(3)});
    EXPECT_FALSE(wrong.ok);
    EXPECT_NE(wrong.error.find("com.example.Thing.put(int, int)"), std::string::npos) << wrong.error;
    EXPECT_FALSE(object->Call("missing").ok);
    EXPECT_EQ(object->Call("toString").value.AsString(), "com.example.Thing");
}

TEST(JavaBridge, ClassesAreMadeByNameAndAnUnknownClassIsALoggedNull) {
    vtest::LogRecorder log;
    engine::JavaBridge::RegisterClass("com.example.Made", [](const std::vector<JavaValue>& args) -> std::shared_ptr<JavaObject> {
        return args.empty() ? JavaObject::Make("com.example.Made") : nullptr;
    });
    EXPECT_EQ(engine::JavaBridge::NewObject("com.example.Made")->className(), "com.example.Made");
    EXPECT_EQ(engine::JavaBridge::NewObject("com.example.Made", {std::int32_t(1)}), nullptr);
    EXPECT_EQ(engine::JavaBridge::NewObject("com.example.Unknown"), nullptr);
    EXPECT_TRUE(vtest::AnyContains(log.errors(), "ClassNotFoundException: com.example.Unknown"));
    engine::JavaBridge::UnregisterClass("com.example.Made");
    EXPECT_FALSE(engine::JavaBridge::HasClass("com.example.Made"));

    const JavaCallResult context = engine::JavaBridge::CurrentActivity()->Call("getApplicationContext");
    ASSERT_TRUE(context.ok);
    EXPECT_NE(context.value.AsObject(), nullptr);
}

TEST(JavaBridge, ListsAndMapsAreWalkedTheJavaWay) {
    auto list = engine::JavaList::Make({"a", "b"});
    EXPECT_EQ(list->Call("size").value.AsInt(), 2);
    EXPECT_EQ(list->Call("get", {std::int32_t(1)}).value.AsString(), "b");
    EXPECT_FALSE(list->Call("get", {std::int32_t(2)}).ok);

    auto map = engine::JavaMap::Make({{"k1", std::int32_t(1)}, {"k2", std::int32_t(2)}});
    auto iterator = map->Call("entrySet").value.AsObject()->Call("iterator").value.AsObject();
    std::vector<std::string> keys;
    while (*iterator->Call("hasNext").value.AsBool()) {
        keys.push_back(*iterator->Call("next").value.AsObject()->Call("getKey").value.AsString());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"k1", "k2"}));
}

TEST(Base64, RoundTripsAndRefusesTextThatIsNotCanonical) {
    for (const std::string& bytes : {std::string(), std::string("f"), std::string("fo"), std::string("foo"), std::string("foob"),
                                    std::string("\0\xff\x10", 3)}) {
        const std::string text = engine::Base64::Encode(bytes);
        const auto decoded = engine::Base64::Decode(text);
        ASSERT_TRUE(decoded) << text;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), bytes);
    }
    EXPECT_EQ(engine::Base64::Encode(std::string("foob")), "Zm9vYg==");
    for (const char* bad : {"Zm9", "Zm9v!A==", "Zg=a", "Z===", "Zh==", "=Zm9"}) {
        EXPECT_FALSE(engine::Base64::Decode(bad)) << bad;
    }
}

TEST(SafeFileName, RefusesNamesThatWouldLeaveTheirFolder) {
    for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string("/etc"), std::string("a/b"),
                                   std::string("a\\b"), std::string("a\0b", 3), std::string(201, 'x')}) {
        EXPECT_FALSE(engine::SafeFileName::IsValid(name)) << name;
    }
    for (const std::string& name : {std::string("SaveSlot1_1"), std::string("..x"), std::string("a.b"), std::string("x.."),
                                    std::string(200, 'x')}) {
        EXPECT_TRUE(engine::SafeFileName::IsValid(name)) << name;
    }
}

} // namespace
