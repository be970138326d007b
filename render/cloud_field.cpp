#include "render/cloud_field.h"

CloudPuff* cloudField = nullptr;
void generateCloudField() {}
void releaseCloudField() {}
void drawCloudField() {}
void drawCloudCell(int, int, int) {}
