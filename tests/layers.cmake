# The layers of the test code, read by tests/CMakeLists.txt and by
# check-layers.cmake: the support code of each layer of the engine (a name
# stands for its header and, where there is one, its source), and the layer
# each test folder's program links.
set(kv_layers platform core collision render csg game)
set(kv_support_platform TempDir RecordingSound PlatformTestWindow)
set(kv_support_core MathExpectations)
set(kv_support_collision CollisionSphereNode CollisionTriangleNode)
set(kv_support_render EngineModules FeedbackCapture GLTestContext Ms3dFixture Ms3dPerCorner StubTextures TextScene
    TinyGlyphTexture)
set(kv_support_csg CsgFixtures TerrainPicture)
set(kv_support_game CsgRealSoak GameData GameFolder TestGame TurnPlayer)

# The layer whose support and libraries each program links: its own, except
# that the terrain's soak and crater pictures place the real levels' pieces
# through the game's level reader, and the tools read and view the game's data.
set(kv_test_layer_platform platform)
set(kv_test_layer_core core)
set(kv_test_layer_collision collision)
set(kv_test_layer_render render)
set(kv_test_layer_csg game)
set(kv_test_layer_game game)
set(kv_test_layer_tools game)
