// Program entry; the frame loop is built on the window-system layer.
int main() { return 0; }
