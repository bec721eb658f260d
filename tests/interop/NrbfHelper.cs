// The reference side of the object stream interop tests: Mono's BinaryFormatter writes, reads and times
// the game's three graphs. Compiled as Assembly-CSharp.exe so that its Block is the game library's Block.
//
//   write CASE FILE      serialise a named case to FILE and print its values
//   read ints|grids|blocks FILE   deserialise FILE and print its values
//   time FILE SECONDS    deserialise FILE repeatedly in this warm process, print microseconds per call
//
// Values print one per line: "ints N" then the integers; "grids N" then "null" or "s HEX" (UTF-8 bytes);
// "blocks N" then "null" or "set M", each followed by "null" or "b TYPE XBITS YBITS ROTATION" (floats as
// their 32 bits in hex), so that a comparison is bit for bit.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class Block {
    public int type;
    public float xPos;
    public float yPos;
    public int rotation;

    public Block(int type, float xPos, float yPos, int rotation) {
        this.type = type;
        this.xPos = xPos;
        this.yPos = yPos;
        this.rotation = rotation;
    }
}

public static class NrbfHelper {
    static float FromBits(uint bits) { return BitConverter.ToSingle(BitConverter.GetBytes(bits), 0); }
    static uint Bits(float value) { return BitConverter.ToUInt32(BitConverter.GetBytes(value), 0); }

    static string Hex(string text) {
        var sb = new StringBuilder();
        foreach (byte b in Encoding.UTF8.GetBytes(text)) sb.Append(b.ToString("x2"));
        return sb.ToString();
    }

    static string Render(object graph) {
        var sb = new StringBuilder();
        if (graph is int[]) {
            var ints = (int[])graph;
            sb.Append("ints " + ints.Length + "\n");
            foreach (int v in ints) sb.Append(v + "\n");
        } else if (graph is List<string>) {
            var grids = (List<string>)graph;
            sb.Append("grids " + grids.Count + "\n");
            foreach (string s in grids) sb.Append(s == null ? "null\n" : "s " + Hex(s) + "\n");
        } else {
            var sets = (List<List<Block>>)graph;
            sb.Append("blocks " + sets.Count + "\n");
            foreach (List<Block> set in sets) {
                if (set == null) {
                    sb.Append("null\n");
                    continue;
                }
                sb.Append("set " + set.Count + "\n");
                foreach (Block b in set) {
                    if (b == null) {
                        sb.Append("null\n");
                    } else {
                        sb.Append(string.Format("b {0} {1:x8} {2:x8} {3}\n", b.type, Bits(b.xPos), Bits(b.yPos),
                                                b.rotation));
                    }
                }
            }
        }
        return sb.ToString();
    }

    static List<string> Grids() {
        var list = new List<string>(16);
        string shared = "6,6,0,35";
        list.Add("4,4");
        list.Add(null);
        list.Add("");
        list.Add(new string('7', 200));
        list.Add("h\u00e9llo w\u00f6rld \u2713 \U0001F436");
        list.Add(shared);
        list.Add(null);
        list.Add(null);
        list.Add(new string('\u00e9', 100) + "\u4e2d");
        list.Add(shared);
        list.Add("5,5,12");
        return list;  // 11 entries in 16 slots
    }

    // Capacity equal to the count and one Add per entry: the layout our writer produces.
    static List<string> GridsExact() {
        var list = new List<string>(6);
        foreach (string s in new[] { "4,4,5", null, null, "\u00e9", "5,5", null }) list.Add(s);
        return list;
    }

    static List<List<Block>> Blocks() {
        var a = new List<Block>();
        a.Add(new Block(1, 0.5f, -0.5f, 2));
        a.Add(null);
        a.Add(new Block(22, -0.0f, FromBits(0x7FC00123), -1));
        a.Add(new Block(7, 1e-45f, float.PositiveInfinity, int.MaxValue));
        var spare = new List<Block>(10);
        spare.Add(new Block(3, 2.25f, -3.75f, 3));
        spare.Add(new Block(4, 0.1f, 100.5f, 0));
        var onlyNulls = new List<Block>();
        onlyNulls.Add(null);
        onlyNulls.Add(null);
        var sets = new List<List<Block>>();
        sets.Add(a);
        sets.Add(null);
        sets.Add(new List<Block>());
        sets.Add(a);
        sets.Add(new List<Block>());
        sets.Add(spare);
        sets.Add(onlyNulls);
        return sets;
    }

    // 300 levels of 7 pieces, about as large as a size set's piece set asset.
    static List<List<Block>> ThreeHundredLevels() {
        var sets = new List<List<Block>>();
        uint seed = 12345;
        for (int level = 0; level < 300; ++level) {
            var set = new List<Block>();
            for (int i = 0; i < 7; ++i) {
                seed = seed * 1664525 + 1013904223;
                set.Add(new Block((int)(seed >> 8) % 23, (seed >> 4 & 7) * 0.5f - 1.5f, -(seed >> 12 & 7) * 0.5f,
                                  (int)(seed >> 20) % 4));
            }
            sets.Add(set);
        }
        return sets;
    }

    static object Case(string name) {
        switch (name) {
            case "ints-defaults": return new int[] { 0, 10, 0, 0, 0 };
            case "ints-mixed": return new int[] { int.MinValue, int.MaxValue, -1, 7, 0, 1 << 20, 3 };
            case "ints-empty": return new int[0];
            case "grids": return Grids();
            case "grids-exact": return GridsExact();
            case "grids-empty": return new List<string>();
            case "blocks": return Blocks();
            case "blocks-300": return ThreeHundredLevels();
            case "blocks-empty": return new List<List<Block>>();
        }
        throw new ArgumentException("unknown case " + name);
    }

    static object Deserialise(byte[] bytes) {
        using (var stream = new MemoryStream(bytes)) return new BinaryFormatter().Deserialize(stream);
    }

    public static int Main(string[] args) {
        if (args.Length == 3 && args[0] == "write") {
            object graph = Case(args[1]);
            using (var file = File.Create(args[2])) new BinaryFormatter().Serialize(file, graph);
            Console.Write(Render(graph));
            return 0;
        }
        if (args.Length == 3 && args[0] == "read") {
            object graph = Deserialise(File.ReadAllBytes(args[2]));
            bool shapeOk = args[1] == "ints"    ? graph is int[]
                           : args[1] == "grids" ? graph is List<string>
                                                : graph is List<List<Block>>;
            if (!shapeOk) throw new InvalidDataException("root is " + graph.GetType());
            Console.Write(Render(graph));
            return 0;
        }
        if (args.Length == 3 && args[0] == "time") {
            byte[] bytes = File.ReadAllBytes(args[1]);
            double seconds = double.Parse(args[2], System.Globalization.CultureInfo.InvariantCulture);
            for (int i = 0; i < 200; ++i) Deserialise(bytes);
            var watch = Stopwatch.StartNew();
            long calls = 0;
            while (watch.Elapsed.TotalSeconds < seconds) {
                Deserialise(bytes);
                ++calls;
            }
            Console.WriteLine("{0:F1} us per call over {1} calls", watch.Elapsed.TotalMilliseconds * 1000 / calls,
                              calls);
            return 0;
        }
        Console.Error.WriteLine("usage: write CASE FILE | read ints|grids|blocks FILE | time FILE SECONDS");
        return 2;
    }
}
