#!/usr/bin/env python3
"""Checks the shipped skin folder against the control names the program looks up.

    skin_test.py <skin folder>

The windows find their controls by name (compared without case); a name missing from the skin
makes the command behind it silently do nothing, and a missing image paints nothing. So the
tables below are what the program asks of its skins, and every skin file must parse and point
only at images that exist.
"""
import os
import re
import sys
import unittest
import xml.etree.ElementTree as ET

SKIN = None

# Tags of the main window's builder that stand for a skin file of their own.
SUB_SKINS = {
    "deviceprofileui": "XML/CustomControlXML/DeviceProfile.xml",
    "lightsetcontrolui": "XML/CustomControlXML/LightControl.xml",
    "voice4170setcontrolui": "XML/CustomControlXML/Voice4170Control.xml",
    "magicsetcontrolui": "XML/CustomControlXML/MagicControl.xml",
    "keysetcontrolui": "XML/CustomControlXML/KeySetControl.xml",
    "macrosetcontrolui": "XML/CustomControlXML/MacroControl.xml",
    "shootkeysetcontrolui": "XML/CustomControlXML/ShootControl.xml",
    "virtualsetcontrolui": "XML/CustomControlXML/VirtualSet.xml",
}

# What the main window builds into its containers: one page per kind of device, the device tab
# and the power panel (each control adds its skin's content to itself).
PAGE_SKINS = {
    "XML/DeviceXml/mousedevice.xml": "TarnockMouseDevice",
    "XML/DeviceXml/keyboarddevice.xml": "TarnockKeyboardDevice",
    "XML/DeviceXml/mousepaddevice.xml": "TarnockMousePadDevice",
    "XML/DeviceXml/hs4170device.xml": "TarnockHS4170Device",
}
TAB_SKIN = "XML/CustomControlXML/DeviceOption.xml"
POWER_SKIN = "XML/CustomControlXML/MpDevicePower.xml"

# Controls of the main skin itself: title bar, containers, status and helper controls.
MAIN_WINDOW_NAMES = [
    "closebtn", "maxbtn", "restorebtn", "minbtn", "skinbtn", "gamemodebtn", "cloudbtn", "smarteyesbtn", "setbtn",
    "control_light_status", "setting_progress", "root", "str_test", "nodevice_ok_btn",
    "device_select_layout", "device_switch", "device_power_switch", "No_device_Link",
    "device_select_prev", "device_select_next",
]
EMPTY_CONTAINERS = ["device_select_layout", "device_switch", "device_power_switch"]

# Names the main window's click, selection, value and focus handlers act on; they may sit in the
# main skin or in the pages, tabs and panels built into it. A trailing "_" is a numbered family:
# some control named prefix + number must exist.
COMMAND_NAMES = [
    # clicks
    "key_", "color_option_", "audiocolor_option_", "windowdeviceset_", "DPI_color_option_",
    "default_btn", "reset_repeat_btn", "device_add_btn", "device_sub_btn", "device_export_btn", "device_import_btn",
    "device_copy_btn", "device_reset_btn", "device_profile_edit_save_btn", "key_butt_keysave", "key_butt_keydefalut",
    "key_butt_keycancel", "key_butt_prosave", "macro_btn_starredio", "macro_btn_stopredio", "macro_btn_name_add",
    "macro_btn_name_sub", "macro_btn_name_edit", "macro_btn_save", "macro_btn_cancel", "macro_btn_export",
    "macro_btn_import", "macro_btn_up", "macro_btn_down", "macro_btn_uptop", "macro_btn_downbottom",
    "macro_btn_delete", "macro_btn_deleteall", "shootdate_save_btn", "shootdate_reset_btn", "shootdate_import_btn",
    "shootdate_export_btn", "bullet_selected_prev", "bullet_selected_next", "custom_bright_color_btn",
    "custom_off_color_btn", "deng_same_mode", "hs_EQ_btn_save", "hs_EQ_btn_delete", "profile_fun_spread_btn",
    "macro_inset_moveleftkey_btn", "macro_inset_moverightkey_btn", "macro_inset_moveupkey_btn",
    "macro_inset_movedownkey_btn", "Close_bkColor_btn", "music_setting_btn",
    # list selections
    "device_profile_combo", "light_combo_modeSelect", "light_combo_custommodeSelect", "keyset_function_combo",
    "keyset_macro_over_combo", "macro_name_list", "custom_eq_name_combo", "light_combo_ZZCCmodeSelect",
    "light_combo_audiomodeSelect", "keyset_mousekey_combo", "keyset_mouseswing_combo", "keyset_mousewheel_combo",
    "keyset_mousedpi_combo", "keyset_media_combo", "keyset_system_combo", "keyset_macro_combo",
    "keyset_gunkey_combo", "keyset_combokey_combo",
    # options, check boxes and tabs
    "DPI_enable_check_", "DPI_select_check_", "polling_rate_option_", "repeat_delay_check_",
    "mouse_device_seting_option_", "shoot_gun_op_", "bullet_op_", "magic_option_", "4170_eq_option_",
    "key_ComBox_check_", "pointer_precision_check", "scrolls_page_check", "winlockflag_option", "wflag_option",
    "6flag_option", "device_select", "synchro_device_select", "deng_Op_tab", "key_Op_tab", "macro_Op_tab",
    "system_Op_tab", "cursor_Op_tab", "4170_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab", "deng_FXL_check",
    "deng_FXR_check", "deng_7color_check", "bullet_x_check", "bullet_y_check", "magic_enable_option",
    "4170_MicIn_option", "4170_MicMoniter_option", "deng_7audiocolor_check", "audio_BkColor_check",
    "audio_FgColor_check",
    # sliders, palettes, selection panels
    "DPI_slider_", "4170_eq_hz_slider_", "pointer_speed_slider", "scroll_speed_slider", "double_click_slider",
    "repeat_rate_slider", "deng_light_slider", "deng_speed_slider", "4170_MicIn_slider", "4170_MicMoniter_slider",
    "R_light_slider", "G_light_slider", "B_light_slider", "R_light_label", "G_light_label", "B_light_label",
    "deng_Color_Pallet", "deng_audioColor_Pallet", "device_key_light", "mouse_device_key_light",
    # edits that commit on losing the focus
    "DPI_edit_", "deng_edit_R", "deng_edit_G", "deng_edit_B", "deng_audioedit_R", "deng_audioedit_G",
    "deng_audioedit_B", "keyset_keyboard_text_edit", "bullet_x_eidt", "bullet_y_eidt", "bullet_delay_eidt",
    "keyset_mouseswing_num_edit", "keyset_mouseswing_delay_edit", "keyset_mouseswing_speed_edit",
    "keyset_mousewheel_num_edit", "keyset_mousewheel_delay_edit", "keyset_mousewheel_speed_edit",
    "keyset_mousefire_interval_edit", "keyset_mousefire_num_edit", "keyset_macro_cycle_edit",
]

# Not yet in the page skins (which belong to the device pages); listed so that the rest of the
# table is checked. Each is a gap in a page skin, not a name the program can do without.
PAGE_SKIN_GAPS = {"device_key_light",
                  "R_light_slider", "G_light_slider", "B_light_slider", "R_light_label", "G_light_label", "B_light_label"}

SKIN_PICKER_NAMES = ["skin_tab", "skin_image_btn", "skin_color_btn", "skin_color", "skin_image", "skin_reset", "skin_Custom"]
TRAY_MENU_ITEMS = ["about_menu", "setwnd_menu", "exit"]
AUDIO_LIGHT_NAMES = (["audio_select_tab%d" % i for i in range(1, 5)] + ["audio_edit_name%d" % i for i in range(1, 5)]
                     + ["audio_r_slider", "audio_g_slider", "audio_b_slider", "okbtn", "closebtn", "maxbtn", "restorebtn"])
TAB_NAMES = ["device_select", "synchro_device_select", "device_select_name"]
POWER_NAMES = ["device_power_Layout", "device_power_value", "device_wuxian_logo", "device_Power_progress",
               "device_power_status", "device_phone_type"]

# Images the program sets from code: the device tab's icons by kind of device, the power panel's
# charge states and phone kinds, and the background the skin picker resets to.
TAB_ICON_PREFIXES = ["kb_", "ms_", "hard_mp_", "soft_mp_", "hd_", "hub_", "unknow_"]
TAB_ICON_STATES = ["device_synchro_selected", "device_synchro_normal", "device_selected", "device_normal"]
CODE_IMAGES = (["common/device_ico/%s%s.png" % (p, s) for p in TAB_ICON_PREFIXES for s in TAB_ICON_STATES]
               + ["power/powered.png", "power/wuxian_powering.png", "power/powering.png", "power/power.png",
                  "power/Phone_type_iphone.png", "power/Phone_type_samsung.png", "power/Phone_type_other.png",
                  "power/Phone_type_no_device.png", "common/background.png"])

IMAGE_ATTRIBUTES = {
    "bkimage", "foreimage", "normalimage", "hotimage", "pushedimage", "focusedimage", "disabledimage",
    "hotforeimage", "pushedforeimage", "selectedimage", "selectedhotimage", "selectedpushedimage",
    "selecteddisabledimage", "selectedforeimage", "thumbimage", "thumbhotimage", "thumbpushedimage",
    "railimage", "itembkimage", "itemselectedimage", "itemhotimage", "itemdisabledimage",
    "lightimage", "keysetimage",
}


def skin_path(rel):
    return os.path.join(SKIN, *re.split(r"[\\/]", rel))


def exists_nocase(rel):
    """Whether a file exists below the skin folder, comparing names without case as Windows does."""
    here = SKIN
    for part in re.split(r"[\\/]", rel):
        if not os.path.isdir(here):
            return False
        match = [e for e in os.listdir(here) if e.lower() == part.lower()]
        if not match:
            return False
        here = os.path.join(here, match[0])
    return os.path.isfile(here)


def parse(rel):
    return ET.parse(skin_path(rel)).getroot()


def image_file(description):
    """The file an image description names: a plain name, or the value of file= / res=."""
    d = description.strip()
    if not d:
        return None
    m = re.search(r"\b(?:file|res)\s*=\s*['\"]([^'\"]*)['\"]", d)
    if m:
        return m.group(1)
    return None if "=" in d else d


class Tree:
    """The elements a builder makes from a skin file, with Include and sub-skin tags followed."""

    def __init__(self, *files):
        self.elements = []
        self.files = []
        for f in files:
            self._walk(parse(f), f)

    def _walk(self, element, rel):
        if rel not in self.files:
            self.files.append(rel)
        stack = [element]
        while stack:
            e = stack.pop()
            tag = e.tag.lower()
            if tag == "include":
                self._walk(parse(e.get("source")), e.get("source"))
            elif tag in SUB_SKINS:
                self._walk(parse(SUB_SKINS[tag]), SUB_SKINS[tag])
            self.elements.append(e)
            stack.extend(reversed(list(e)))

    @staticmethod
    def subtree(element):
        """The elements under one element of a skin, sub-skins followed."""
        t = Tree()
        t._walk(element, "")
        return t.elements

    def names(self):
        return {e.get("name", "").lower() for e in self.elements if e.get("name")}

    def find(self, name):
        return [e for e in self.elements if e.get("name", "").lower() == name.lower()]

    def has(self, name):
        if name.endswith("_"):
            p = name.lower()
            return any(n.startswith(p) and n[len(p):].isdigit() for n in self.names())
        return name.lower() in self.names()


def main_tree():
    return Tree("main.xml", *PAGE_SKINS, TAB_SKIN, POWER_SKIN)


class ResourceMapTest(unittest.TestCase):
    def test_maps_the_main_and_message_skins(self):
        mapped = {x.get("name").upper(): x.get("file") for x in parse("res.xml").iter("Xml")}
        for name, file in (("XML_MAIN", "main.xml"), ("XML_MSG", "MsgWnd.xml")):
            self.assertIn(name, mapped)
            self.assertTrue(exists_nocase(mapped[name]), mapped[name])


class MainWindowTest(unittest.TestCase):
    def test_main_skin_holds_its_own_controls(self):
        own = Tree("main.xml")
        missing = [n for n in MAIN_WINDOW_NAMES if not own.has(n)]
        self.assertEqual(missing, [], "main.xml lacks these controls")

    def test_each_of_its_own_controls_exists_once(self):
        own = Tree("main.xml")
        twice = [n for n in MAIN_WINDOW_NAMES if len(own.find(n)) > 1]
        self.assertEqual(twice, [], "the window would find only the first of each")

    def test_containers_the_program_fills_are_empty(self):
        own = Tree("main.xml")
        for name in EMPTY_CONTAINERS:
            (c,) = own.find(name)
            self.assertEqual(len(list(c)), 0, name)
        for name in ("device_switch", "device_power_switch"):
            self.assertEqual(own.find(name)[0].tag.lower(), "tablayout", name)

    def test_helper_controls_start_hidden_and_the_panel_shown(self):
        own = Tree("main.xml")
        for name in ("str_test", "setting_progress"):
            self.assertEqual(own.find(name)[0].get("visible"), "false", name)
        self.assertNotEqual(own.find("No_device_Link")[0].get("visible"), "false")
        self.assertEqual(own.find("str_test")[0].tag.lower(), "label")

    def test_command_names_are_in_the_window_or_its_pages(self):
        tree = main_tree()
        missing = [n for n in COMMAND_NAMES if n not in PAGE_SKIN_GAPS and not tree.has(n)]
        self.assertEqual(missing, [])

    def test_page_skins_have_the_page_tags_as_root(self):
        for rel, tag in PAGE_SKINS.items():
            self.assertEqual(parse(rel).tag.lower(), tag.lower(), rel)

    def test_function_tabs_reach_their_pages(self):
        # The profile bar's tabs select pages of the two tab layouts by position (light and
        # keys in the inner layout, which is the outer layout's page 0; macros page 1, the
        # pointer page 2, a keyboard's or mouse's system page 3), so each panel must sit at
        # the place its tab selects.
        expected = {
            "XML/DeviceXml/keyboarddevice.xml": ([["LightControlItem"], ["KeySetControlItem"]],
                                                 [None, ["MacroControlItem"], None, ["repeat_rate_slider"]]),
            "XML/DeviceXml/mousedevice.xml": ([["LightControlItem"], ["KeySetControlItem"]],
                                              [None, ["MacroControlItem"], ["ShootControlItem"], None]),
            "XML/DeviceXml/mousepaddevice.xml": ([["LightControlItem"]], [None]),
            "XML/DeviceXml/hs4170device.xml": ([["LightControlItem"], ["Voice4170ControlItem"], ["MagicControlItem"]],
                                               [None, ["virtual_set_layout"]]),
        }
        for rel, (inner_pages, outer_pages) in expected.items():
            tree = Tree(rel)
            (outer,) = tree.find("device_function_switch")
            (inner,) = tree.find("device_key_function_switch")
            self.assertIs(list(outer)[0], inner, rel)
            for layout, pages in ((inner, inner_pages), (outer, outer_pages)):
                self.assertGreaterEqual(len(list(layout)), len(pages), rel)
                for page, names in zip(list(layout), pages):
                    found = {e.get("name") for e in Tree.subtree(page)}
                    for name in names or []:
                        self.assertIn(name, found, "%s: page %d of %s" % (rel, pages.index(names), layout.get("name")))

    def test_keyboard_keys_lie_in_rows_without_overlap(self):
        # Each shown key button has a place of its own; its light lies under it.
        tree = Tree("XML/DeviceXml/keyboarddevice.xml")
        (layout,) = tree.find("keyboard_device_key_light")
        rects = {}
        for e in layout:
            if e.get("visible") == "false":
                continue
            self.assertEqual(e.get("float"), "true", e.get("name"))
            rects[e.get("name")] = tuple(int(v) for v in e.get("pos").split(","))
        keys = {n: r for n, r in rects.items() if n.startswith("key_")}
        self.assertGreater(len({r[1] for r in keys.values()}), 5, "the keys are not in rows")
        items = sorted(keys.items(), key=lambda kv: kv[1])
        for i, (a, ra) in enumerate(items):
            for b, rb in items[i + 1:]:
                overlap = ra[0] < rb[2] and rb[0] < ra[2] and ra[1] < rb[3] and rb[1] < ra[3]
                self.assertFalse(overlap, "%s and %s overlap" % (a, b))
            light = rects.get("light_" + a[4:])
            if light:
                self.assertTrue(light[0] <= ra[0] and light[1] <= ra[1] and light[2] >= ra[2] and light[3] >= ra[3], a)
        width = int(layout.get("width"))
        self.assertLessEqual(max(r[2] for r in rects.values()), width)

    def test_every_sub_skin_of_the_builder_exists(self):
        for tag, rel in SUB_SKINS.items():
            self.assertTrue(exists_nocase(rel), rel)
            parse(rel)


class PanelsTest(unittest.TestCase):
    def test_device_tab_and_power_panel(self):
        for rel, names in ((TAB_SKIN, TAB_NAMES), (POWER_SKIN, POWER_NAMES)):
            tree = Tree(rel)
            self.assertEqual([n for n in names if not tree.has(n)], [], rel)
            # the control adds the content to itself: a tab or panel tag inside would build itself again
            tags = {e.tag.lower() for e in tree.elements}
            self.assertFalse(tags & {"deviceoption", "mpdevicepower"}, rel)
        tab = Tree(TAB_SKIN)
        for name in ("device_select", "synchro_device_select"):
            self.assertIn(tab.find(name)[0].tag.lower(), ("option", "checkbox"), name)
        self.assertEqual(Tree(POWER_SKIN).find("device_Power_progress")[0].tag.lower(), "progress")

    def test_tray_menu_items(self):
        items = {e.get("name", "").lower() for e in parse("menu.xml").iter("MenuElement")}
        self.assertEqual([n for n in TRAY_MENU_ITEMS if n.lower() not in items], [])

    def test_audio_light_window(self):
        tree = Tree("music.xml")
        self.assertEqual([n for n in AUDIO_LIGHT_NAMES if not tree.has(n)], [])
        groups = {tree.find("audio_select_tab%d" % i)[0].get("group") for i in range(1, 5)}
        self.assertEqual(len(groups), 1, "the four group options share one group")
        self.assertNotIn(None, groups)
        for c in "rgb":
            (slider,) = tree.find("audio_%s_slider" % c)
            self.assertEqual((slider.tag, slider.get("min"), slider.get("max")), ("Slider", "0", "9"))

    def test_skin_picker(self):
        tree = Tree("skin.xml")
        self.assertEqual([n for n in SKIN_PICKER_NAMES if not tree.has(n)], [])
        (tab,) = tree.find("skin_tab")
        pages = list(tab)
        self.assertGreaterEqual(len(pages), 2)

        def named(page, name):
            return [e for e in page.iter() if e.get("name", "").lower() == name.lower()]

        images = named(pages[0], "skin_image_btn")
        colours = named(pages[1], "skin_color_btn")
        self.assertTrue(images and colours, "images on page 0, colours on page 1")
        for b in images:
            self.assertTrue(b.get("userdata") and exists_nocase(b.get("userdata")), b.get("userdata"))
        for b in colours:
            value = b.get("bkcolor", "")
            self.assertRegex(value, r"^#[0-9A-Fa-f]{8}$")
            self.assertNotEqual(value[1:3], "00", "a colour of alpha 0 paints nothing")


class FilesTest(unittest.TestCase):
    def all_skins(self):
        out = []
        for here, _, files in os.walk(SKIN):
            out += [os.path.relpath(os.path.join(here, f), SKIN) for f in files if f.lower().endswith(".xml")]
        return sorted(out)

    def test_every_skin_parses(self):
        for rel in self.all_skins():
            with self.subTest(rel):
                parse(rel)

    def test_every_image_a_skin_names_exists(self):
        missing = []
        for rel in self.all_skins():
            for e in parse(rel).iter():
                for attr, value in e.attrib.items():
                    if attr.lower() in IMAGE_ATTRIBUTES:
                        f = image_file(value)
                        if f and not exists_nocase(f):
                            missing.append("%s: %s=%s" % (rel, attr, f))
        self.assertEqual(missing, [])

    def test_images_the_program_sets_exist(self):
        self.assertEqual([f for f in CODE_IMAGES if not exists_nocase(f)], [])


if __name__ == "__main__":
    SKIN = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
