// One PNG showing every generated image with its name, so a tester sees the
// whole placeholder set at a glance.
#pragma once

#include <cairo.h>
#include <string>

namespace art {

class ContactSheet {
public:
    explicit ContactSheet(int imageCount);
    ~ContactSheet();
    ContactSheet(const ContactSheet&) = delete;
    ContactSheet& operator=(const ContactSheet&) = delete;

    void add(cairo_surface_t* image, const std::string& name);
    bool write(const std::string& file) const;

private:
    cairo_surface_t* sheet_;
    cairo_t* cr_;
    int next_ = 0;
};

}  // namespace art
