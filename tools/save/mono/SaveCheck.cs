// A by-hand check against .NET's own BinaryFormatter (Mono), not part of the build or of CI.
// The classes are the game's save classes, compiled into an assembly named Assembly-CSharp:
//
//   mcs -out:Assembly-CSharp.exe tools/save/mono/SaveCheck.cs
//   mono Assembly-CSharp.exe gen DIR        writes the fixtures of tests/data/save/ into DIR
//   mono Assembly-CSharp.exe load FILE      loads FILE, prints it, writes it again to FILE.again
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable]
public class LevelData {
    public bool unlocked;
    public int Completion;
    public int difficulty;
    public List<string> slices = new List<string>();
    public string treeId;
}

[Serializable]
public class ZoneData {
    public List<LevelData> levelSlotDatas = new List<LevelData>();
}

[Serializable]
public class SaveData {
    public int version;
    public int money;
    public int seed;
    public int stars;
    public int currentLevel;
    public int fossilesCollected;
    public int wormsCollected;
    public int waterCollected;
    public int fungusCollected;
    public int mineralCollected;
    public float allTimeMaxDepth;
    public float allTimeMaxScore;
    public float allTimeScore;
    public List<string> trees;
    public List<string> museumItems;
    public List<string> upgrade;
    public List<int> upgradeValues;
    public List<string> buildings;
    public List<int> buildingLevels;
    public List<int> purchases;
    public ZoneData zoneData;
}

public static class SaveCheck {
    static string I(string s) { return string.Intern(s); }

    static List<string> Strings(params string[] items) {
        var l = new List<string>();
        foreach (var s in items) l.Add(I(s));
        return l;
    }

    static List<int> Ints(params int[] items) {
        var l = new List<int>();
        foreach (var v in items) l.Add(v);
        return l;
    }

    static void Write(object o, string path) {
        using (var f = File.Create(path)) new BinaryFormatter().Serialize(f, o);
    }

    // A new game: the town holds only the tree, nothing else yet, no world map.
    static SaveData NewGame() {
        var d = new SaveData();
        d.trees = Strings("oak");
        d.museumItems = Strings();
        d.upgrade = Strings();
        d.upgradeValues = Ints();
        d.buildings = Strings("tree");
        d.buildingLevels = Ints(0);
        d.purchases = Ints();
        return d;
    }

    // A game some way in: a world map of two zones, two slots played.
    static SaveData MidGame() {
        var d = new SaveData();
        d.money = 12345; d.stars = 7; d.currentLevel = 2;
        d.fossilesCollected = 1; d.wormsCollected = 3; d.waterCollected = 250;
        d.fungusCollected = 40; d.mineralCollected = 18;
        d.allTimeMaxDepth = 41.25f; d.allTimeMaxScore = 9876.5f; d.allTimeScore = 20000.75f;
        d.trees = Strings("oak", "birch", "oak", "willow", "pine");
        d.museumItems = Strings("ammonite", "coin");
        d.upgrade = Strings("drill", "waterCapacity", "flexibility", "mole", "rootScore");
        d.upgradeValues = Ints(2, 1, 3, 1, 1);
        d.buildings = Strings("tree", "well", "mill");
        d.buildingLevels = Ints(0, 2, 1);
        d.purchases = Ints(3, 0, 1, 5, 2, 0, 0, 1, 4);
        d.zoneData = new ZoneData();
        string[][] slices = {
            new[] {"forest_top_0", "forest_mid_2", "forest_mid_1", "forest_trans_0", "forest_aquifer_0"},
            new[] {"forest_top_1", "forest_mid_2", "forest_trans_0", "forest_aquifer_0"},
            new[] {"forest_top_0", "forest_hard_3", "forest_hard_3", "forest_trans_1", "forest_aquifer_0"},
            new[] {"cave_top_0", "cave_mid_0", "cave_trans_0", "cave_aquifer_0"},
            new[] {"cave_top_1", "cave_mid_1", "cave_mid_0", "cave_mid_2", "cave_trans_0", "cave_aquifer_0"},
        };
        for (int i = 0; i < slices.Length; ++i) {
            var l = new LevelData();
            l.unlocked = i == 0;
            l.difficulty = i < 3 ? 0 : 1;
            l.treeId = "";
            foreach (var s in slices[i]) l.slices.Add(I(s));
            d.zoneData.levelSlotDatas.Add(l);
        }
        d.zoneData.levelSlotDatas[0].Completion = 3;
        d.zoneData.levelSlotDatas[0].treeId = I("oak");
        d.zoneData.levelSlotDatas[1].Completion = 1;
        d.zoneData.levelSlotDatas[1].treeId = I("birch");
        return d;
    }

    // Valid, but not as this game writes it: null lists and treeIds, capacities and change
    // counts from other histories, equal strings as separate objects, a slot listed twice.
    static SaveData Odd() {
        var d = new SaveData();
        d.money = -5; d.allTimeMaxDepth = -0.0f; d.allTimeScore = float.NaN;
        d.trees = new List<string>(new[] {"oak", new string(new[] {'o', 'a', 'k'}), "élan"});
        d.museumItems = null;
        d.upgrade = new List<string>(300);
        d.upgrade.Add("drill"); d.upgrade.Add("x"); d.upgrade.Remove("x");
        d.upgradeValues = new List<int>(300);
        d.upgradeValues.Add(4);
        d.buildings = Strings("tree", "well", "mill");
        d.buildingLevels = Ints(0, 1);
        d.purchases = null;
        d.zoneData = new ZoneData();
        var slot = new LevelData();
        slot.slices.Add("a_top_0");
        d.zoneData.levelSlotDatas.Add(slot);
        var other = new LevelData();
        other.Completion = 6; other.treeId = "pine"; other.unlocked = true;
        d.zoneData.levelSlotDatas.Add(other);
        d.zoneData.levelSlotDatas.Add(slot);
        return d;
    }

    static void Print(SaveData d) {
        Console.WriteLine("money={0} stars={1} currentLevel={2} trees={3} buildings={4} slots={5}",
            d.money, d.stars, d.currentLevel,
            d.trees == null ? "null" : string.Join(",", d.trees),
            d.buildings == null ? "null" : string.Join(",", d.buildings),
            d.zoneData == null ? "null" : d.zoneData.levelSlotDatas.Count.ToString());
        if (d.zoneData != null)
            foreach (var l in d.zoneData.levelSlotDatas)
                Console.WriteLine("  {0} {1} {2} [{3}] '{4}'", l.unlocked, l.Completion, l.difficulty,
                    string.Join(",", l.slices), l.treeId);
    }

    public static int Main(string[] args) {
        if (args.Length == 2 && args[0] == "gen") {
            Write(NewGame(), Path.Combine(args[1], "mono_newgame.pelkira"));
            Write(MidGame(), Path.Combine(args[1], "mono_midgame.pelkira"));
            Write(Odd(), Path.Combine(args[1], "mono_odd.pelkira"));
            return 0;
        }
        if (args.Length == 2 && args[0] == "load") {
            SaveData d;
            using (var f = File.OpenRead(args[1])) d = (SaveData) new BinaryFormatter().Deserialize(f);
            Print(d);
            Write(d, args[1] + ".again");
            return 0;
        }
        Console.Error.WriteLine("usage: gen DIR | load FILE");
        return 2;
    }
}
